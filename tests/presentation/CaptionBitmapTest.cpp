/*
 * Checks DecodeCaptionBitmap on caption texts made of the "#IMAGE:#" prefix followed by the Base64
 * of bytes written by Qt's BMP writer or built by hand. Each test encodes its input with bmpBytes
 * and captionText, then checks the status of the result and, when it is Loaded, the decoded size
 * and pixels.
 */
#include "presentation/CaptionBitmap.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Writes the image in BMP form through a QBuffer opened for writing, so the bytes land straight in
// the returned array.
QByteArray bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString captionText(const QByteArray& bytes) {
    return QStringLiteral("#IMAGE:#") + QString::fromLatin1(bytes.toBase64());
}

TEST(CaptionBitmapTest, DecodesAPicture) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 0, 0));
    // Strangers in the Base64 text are skipped, wherever they stand and whatever they are: line
    // breaks, "=", letters outside ASCII, a character whose low byte is in the alphabet.
    const struct {
        qsizetype at;
        QString inserted;
    } cases[] = {{20, QStringLiteral("\r\n !")},
                 {8, QStringLiteral("=")},
                 {9, QStringLiteral("==\u00E9")},
                 {21, QStringLiteral("\u0141\u0142")},
                 {-1, QStringLiteral("\r\n==")}};
    // Each case rebuilds the text from scratch so that only one insertion is checked at a time.
    // Positions count from the start of the whole text, prefix included: 8 lands just after the
    // prefix, and -1 appends at the end instead of inserting.
    for (const auto& c : cases) {
        QString text = captionText(bmpBytes(picture));
        if (c.at == -1)
            text.append(c.inserted);
        else
            text.insert(c.at, c.inserted);
        const CaptionBitmap bitmap = DecodeCaptionBitmap(text);
        ASSERT_EQ(bitmap.status, CaptionBitmap::Status::Loaded) << c.at;
        EXPECT_EQ(bitmap.image.size(), QSize(3, 2)) << c.at;
        EXPECT_EQ(bitmap.image.pixel(2, 1), qRgb(200, 0, 0)) << c.at;
        EXPECT_EQ(bitmap.image.pixel(0, 0), qRgb(10, 20, 30)) << c.at;
    }
}

TEST(CaptionBitmapTest, BytesThatAreNoBitmapGiveAnEmptyPicture) {
    EXPECT_EQ(DecodeCaptionBitmap(QStringLiteral("#IMAGE:#")).status, CaptionBitmap::Status::Empty);
    EXPECT_EQ(DecodeCaptionBitmap(captionText("GIF89a")).status, CaptionBitmap::Status::Empty);
}

TEST(CaptionBitmapTest, RefusesBrokenAndHugeBitmaps) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray truncated = bmpBytes(picture);
    truncated.truncate(100);

    // Headers that claim 60000 x 60000 pixels, or the most negative height, with almost nothing after.
    const auto header = [](qint32 width, qint32 height) {
        QByteArray bytes = bmpBytes(QImage(1, 1, QImage::Format_RGB32));
        const auto setInt32 = [&bytes](int offset, qint32 value) {
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
        };
        // Overwrites the little-endian width and height fields of the BMP info header of a 1x1
        // bitmap, at offsets 18 and 22, so the header claims far more pixels than the bytes after
        // it hold.
        setInt32(18, width);
        setInt32(22, height);
        return bytes;
    };
    const QByteArray huge = header(60000, 60000);
    const QByteArray mostNegative = header(1, std::numeric_limits<qint32>::min());

    // Only the first 20 bytes, which stop partway through the width field.
    QByteArray headerOnly = bmpBytes(picture).first(20);

    int index = 0;
    // Each of the four must come back Unreadable, not the Empty that bytes which are no bitmap
    // give. The index is streamed out so a failure names the input.
    for (const QByteArray& bytes : {truncated, huge, mostNegative, headerOnly})
        EXPECT_EQ(DecodeCaptionBitmap(captionText(bytes)).status, CaptionBitmap::Status::Unreadable) << index++;
}

} // namespace
