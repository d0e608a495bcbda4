#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <vector>

// Pictures encoded on a thread of their own, one at a time, so that the display's threads never wait
// for a compressor. Lossless: a page decodes exactly the pixels it was given.
class FrameEncoder : public QObject {
    Q_OBJECT

public:
    enum class Format { Png, Runs };

    explicit FrameEncoder(QObject* parent = nullptr);
    // Waits for a picture under way; its result is not delivered.
    ~FrameEncoder() override;

    bool busy() const { return m_busy; }
    // Starts encoding picture unless busy; encoded() follows on this object's thread.
    bool encode(const QImage& picture, Format format);

Q_SIGNALS:
    void encoded(const QByteArray& data);

private:
    QThreadPool m_pool;
    bool m_busy = false;
    // The runs of the frame being encoded, kept from frame to frame: a buffer of a picture's size
    // taken fresh each time would cost as much again in the system's work of handing out and
    // clearing its pages. Only the encoding thread touches it, one frame at a time.
    std::vector<uchar> m_scratch;
};

// The picture as PNG, compressed lightly: captions are mostly flat areas, which even the fastest
// setting shrinks well. Empty when it cannot be encoded.
QByteArray EncodePng(const QImage& picture);

// The picture as runs of pixels, for the monitor page to unpack itself: far cheaper to make than
// PNG, whose compressor reads every byte of every pixel, where a caption's picture is mostly long
// runs of one colour. The pixels in rows, top to bottom, a run going on from one row to the next,
// as tokens: a 32-bit little-endian count, with its top bit set one pixel repeated that many times,
// without it that many pixels one by one; each pixel four bytes, red, green, blue and alpha (not
// premultiplied). The tokens are compressed as a zlib stream at its fastest level, which costs
// little on what is left and shrinks a frame several times over for a watcher on a slow network.
QByteArray EncodeRuns(const QImage& picture);
// The same, with tokens as the buffer for the runs before their compression.
QByteArray EncodeRuns(const QImage& picture, std::vector<uchar>& tokens);
