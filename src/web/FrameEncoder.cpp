#include "FrameEncoder.h"

#include <QtEndian>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

void appendToArray(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

} // namespace

QByteArray EncodePng(const QImage& picture) {
    // libpng itself, unfiltered rows at zlib's fastest level: Qt's writer tries every filter on every
    // row, which takes three times as long for pictures that differ by a byte. A caption's flat
    // background and its glyphs' repeating edges compress as well unfiltered as with any one filter,
    // and a fifth faster.
    const bool alpha = picture.hasAlphaChannel();
    // An opaque picture's rows go in as they are, libpng dropping each pixel's fourth byte: a
    // converted copy would be made on Qt's own worker threads, which costs the display as much again.
    const QImage rows =
        alpha ? picture.convertToFormat(QImage::Format_RGBA8888) : picture.convertToFormat(QImage::Format_RGB32);
    QByteArray encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &encoded, appendToArray, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!alpha) {
        // A 32-bit pixel in memory: blue, green, red and an unused byte on a little-endian machine,
        // the unused byte, red, green and blue on a big-endian one.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
    }
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

QByteArray EncodeRuns(const QImage& picture) {
    std::vector<uchar> scratch;
    return EncodeRuns(picture, scratch);
}

QByteArray EncodeRuns(const QImage& picture, std::vector<uchar>& tokens) {
    // Both formats hold 0xAARRGGBB pixels as native 32-bit words, rows without padding.
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const QImage image =
        opaque || picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    const qsizetype count = qsizetype(image.width()) * image.height();
    const auto* pixels = reinterpret_cast<const quint32*>(image.constBits());
    const quint32 alpha = opaque ? 0xFF000000u : 0; // an opaque picture's fourth byte means nothing
    // At most four bytes a pixel and one token: a literal of n pixels is followed by a run of at
    // least MinRun, or ends the picture.
    constexpr qsizetype MinRun = 3;
    if (tokens.size() < std::size_t(count) * 4 + 8)
        tokens.resize(std::size_t(count) * 4 + 8);
    uchar* out = tokens.data();
    uchar* literal = nullptr; // the count of the literal being written
    quint32 literalLength = 0;
    const auto putPixel = [&](quint32 pixel) {
        pixel |= alpha;
        out[0] = uchar(pixel >> 16);
        out[1] = uchar(pixel >> 8);
        out[2] = uchar(pixel);
        out[3] = uchar(pixel >> 24);
        out += 4;
    };
    const auto endLiteral = [&] {
        if (literal)
            qToLittleEndian(literalLength, literal);
        literal = nullptr;
        literalLength = 0;
    };
    for (qsizetype i = 0; i < count;) {
        const quint32 pixel = pixels[i];
        qsizetype end = i + 1;
        while (end < count && pixels[end] == pixel)
            ++end;
        if (end - i >= MinRun) {
            endLiteral();
            qToLittleEndian(quint32(0x80000000u | quint32(end - i)), out);
            out += 4;
            putPixel(pixel);
        } else {
            if (!literal) {
                literal = out;
                out += 4;
            }
            for (qsizetype k = i; k < end; ++k)
                putPixel(pixel);
            literalLength += quint32(end - i);
        }
        i = end;
    }
    endLiteral();
    const uLong size = uLong(out - tokens.data());
    QByteArray compressed(qsizetype(compressBound(size)), Qt::Uninitialized);
    uLongf compressedSize = uLongf(compressed.size());
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, tokens.data(), size, 1) != Z_OK)
        return {};
    compressed.truncate(qsizetype(compressedSize));
    return compressed;
}

FrameEncoder::FrameEncoder(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(1);
    // One thread for good, holding its buffer: a thread and a buffer of a picture's size made anew
    // after each quiet moment would cost the first frame after it as much again.
    m_pool.setExpiryTimeout(-1);
}

FrameEncoder::~FrameEncoder() {
    m_pool.waitForDone();
}

bool FrameEncoder::encode(const QImage& picture, Format format) {
    if (m_busy)
        return false;
    m_busy = true;
    m_pool.start([this, picture, format] {
        QByteArray data = format == Format::Png ? EncodePng(picture) : EncodeRuns(picture, m_scratch);
        // Delivered on the encoder's own thread; dropped if the encoder has gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, data = std::move(data)] {
                m_busy = false;
                Q_EMIT encoded(data);
            },
            Qt::QueuedConnection);
    });
    return true;
}
