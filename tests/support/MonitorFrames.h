#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QtEndian>
#include <cstring>
#include <vector>
#include <zlib.h>

// The web monitor's live picture as a page puts it together from its frames: each frame the whole
// picture's size and where its part lies (six 32-bit little-endian numbers: width, height, the
// part's left, top, width and height), then the part as runs of pixels in a zlib stream. A frame
// whose part is PNG (after four numbers, as earlier builds sent it) is read too, so that a watcher
// can measure those builds.
struct MonitorFrames {
    QImage picture;
    QRect lastPart;
    int count = 0;

    bool add(const QByteArray& frame) {
        const auto number = [&](int index) { return int(qFromLittleEndian<quint32>(frame.constData() + 4 * index)); };
        if (frame.size() < 24)
            return false;
        const QSize size(number(0), number(1));
        if (picture.size() != size) {
            picture = QImage(size, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        if (frame.sliced(16).startsWith("\x89PNG")) {
            const QImage part = QImage::fromData(frame.sliced(16), "PNG").convertToFormat(QImage::Format_ARGB32);
            lastPart = QRect(QPoint(number(2), number(3)), part.size());
            if (part.isNull() || !picture.rect().contains(lastPart))
                return false;
            for (int y = 0; y < part.height(); ++y) {
                std::memcpy(picture.scanLine(lastPart.y() + y) + 4 * lastPart.x(), part.constScanLine(y),
                            std::size_t(part.width()) * 4);
            }
        } else {
            lastPart = QRect(number(2), number(3), number(4), number(5));
            if (!picture.rect().contains(lastPart) || !unpackRuns(frame.sliced(24), picture, lastPart))
                return false;
        }
        ++count;
        return true;
    }

    // Null when the runs do not make a picture of exactly that size.
    static QImage unpackRuns(const QByteArray& compressed, QSize size) {
        QImage part(size, QImage::Format_ARGB32);
        return unpackRuns(compressed, part, part.rect()) ? part : QImage();
    }

    // Into area of into (ARGB32), row by row as they are: a painter would premultiply every pixel.
    static bool unpackRuns(const QByteArray& compressed, QImage& into, const QRect& area) {
        const qsizetype pixels = qsizetype(area.width()) * area.height();
        // Kept from frame to frame, as the display keeps its own.
        thread_local std::vector<uchar> tokens;
        if (tokens.size() < std::size_t(pixels) * 4 + 8)
            tokens.resize(std::size_t(pixels) * 4 + 8);
        uLongf length = uLongf(tokens.size());
        if (pixels == 0 || uncompress(tokens.data(), &length, reinterpret_cast<const Bytef*>(compressed.constData()),
                                      uLong(compressed.size())) != Z_OK)
            return false;
        qsizetype filled = 0;
        std::size_t at = 0;
        const auto pixelAt = [&](std::size_t offset) {
            const uchar* p = tokens.data() + offset;
            return quint32(p[3]) << 24 | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
        };
        uchar* const bits = into.bits();
        const qsizetype stride = into.bytesPerLine();
        const auto put = [&](qsizetype index, quint32 pixel) {
            uchar* row = bits + (area.y() + index / area.width()) * stride;
            reinterpret_cast<quint32*>(row)[area.x() + index % area.width()] = pixel;
        };
        while (at + 4 <= length) {
            const quint32 token = qFromLittleEndian<quint32>(tokens.data() + at);
            at += 4;
            const qsizetype count = token & 0x7FFFFFFF;
            const bool run = (token & 0x80000000u) != 0;
            if (count > pixels - filled || at + (run ? 4 : 4 * std::size_t(count)) > length)
                return false;
            for (qsizetype i = 0; i < count; ++i)
                put(filled + i, pixelAt(run ? at : at + 4 * std::size_t(i)));
            at += run ? 4 : 4 * std::size_t(count);
            filled += count;
        }
        return filled == pixels && at == length;
    }
};
