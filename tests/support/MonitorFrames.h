#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QtEndian>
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
        QImage part;
        if (frame.sliced(16).startsWith("\x89PNG")) {
            part = QImage::fromData(frame.sliced(16), "PNG");
            if (part.isNull())
                return false;
        } else {
            part = unpackRuns(frame.sliced(24), QSize(number(4), number(5)));
            if (part.isNull() && number(4) * number(5) != 0)
                return false;
        }
        if (picture.size() != size) {
            picture = QImage(size, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        lastPart = QRect(QPoint(number(2), number(3)), part.size());
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(lastPart.topLeft(), part);
        ++count;
        return true;
    }

    // Null when the runs do not make a picture of exactly that size.
    static QImage unpackRuns(const QByteArray& compressed, QSize size) {
        const qsizetype pixels = qsizetype(size.width()) * size.height();
        std::vector<uchar> tokens(std::size_t(pixels) * 4 + 8);
        uLongf length = uLongf(tokens.size());
        if (pixels == 0 || uncompress(tokens.data(), &length, reinterpret_cast<const Bytef*>(compressed.constData()),
                                      uLong(compressed.size())) != Z_OK)
            return {};
        QImage part(size, QImage::Format_ARGB32);
        auto* out = reinterpret_cast<quint32*>(part.bits());
        qsizetype filled = 0;
        std::size_t at = 0;
        const auto pixelAt = [&](std::size_t offset) {
            const uchar* p = tokens.data() + offset;
            return quint32(p[3]) << 24 | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
        };
        while (at + 4 <= length) {
            const quint32 token = qFromLittleEndian<quint32>(tokens.data() + at);
            at += 4;
            const qsizetype count = token & 0x7FFFFFFF;
            const bool run = (token & 0x80000000u) != 0;
            if (count > pixels - filled || at + (run ? 4 : 4 * std::size_t(count)) > length)
                return {};
            for (qsizetype i = 0; i < count; ++i)
                out[filled + i] = pixelAt(run ? at : at + 4 * std::size_t(i));
            at += run ? 4 : 4 * std::size_t(count);
            filled += count;
        }
        return filled == pixels && at == length ? part : QImage();
    }
};
