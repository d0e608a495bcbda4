#include "CaptionBitmap.h"

#include "captions/CaptionDocumentFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <array>
#include <cstdlib>

namespace {

qint64 littleEndian(const QByteArray& bytes, qsizetype offset, int size) {
    qint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Whether the pixel rows of an uncompressed bitmap run past the end of its bytes. The reader would
// leave such rows unwritten, so the picture is refused rather than shown with whatever memory held.
bool isTruncated(const QByteArray& bytes) {
    constexpr qsizetype InfoHeaderEnd = 34; // through the compression field of the info header
    if (bytes.size() < InfoHeaderEnd)
        return true;
    const qint64 headerSize = littleEndian(bytes, 14, 4);
    if (headerSize < 40)
        return false; // an old core header: the reader checks it itself
    const qint64 pixelsOffset = littleEndian(bytes, 10, 4);
    // Signed fields, read wide so that the most negative one has a magnitude too.
    const qint64 width = std::abs(qint64(qint32(littleEndian(bytes, 18, 4))));
    const qint64 height = std::abs(qint64(qint32(littleEndian(bytes, 22, 4))));
    const qint64 bitsPerPixel = littleEndian(bytes, 28, 2);
    const qint64 compression = littleEndian(bytes, 30, 4);
    constexpr qint64 Uncompressed = 0;
    constexpr qint64 BitFields = 3;
    if (compression != Uncompressed && compression != BitFields)
        return false;
    constexpr qint64 MaxSide = 65536; // past this the allocation limit refuses the picture anyway
    if (width > MaxSide || height > MaxSide || bitsPerPixel > 64)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return pixelsOffset + rowBytes * height > bytes.size();
}

// The value of each Base64 (RFC 4648) character, -1 for any other code unit below 128.
constexpr std::array<qint8, 128> Base64Values = [] {
    std::array<qint8, 128> values{};
    values.fill(-1);
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[std::size_t(Alphabet[i])] = qint8(i);
    return values;
}();

int base64Value(char16_t unit) {
    return unit < 128 ? Base64Values[unit] : -1;
}

// Decodes Base64 text straight from its code units, skipping every character outside the alphabet
// ("=" among them): a picture's text is read once, with no copy of it in another encoding.
QByteArray fromBase64(QStringView text) {
    QByteArray bytes(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* out = bytes.data();
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    quint32 bits = 0;
    int held = 0; // bits waiting in bits
    qsizetype i = 0;
    while (i < count) {
        // Four characters of the alphabet make three bytes at once.
        if (held == 0 && i + 4 <= count) {
            const int a = base64Value(units[i]);
            const int b = base64Value(units[i + 1]);
            const int c = base64Value(units[i + 2]);
            const int d = base64Value(units[i + 3]);
            if ((a | b | c | d) >= 0) {
                const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
                *out++ = char(group >> 16);
                *out++ = char(group >> 8);
                *out++ = char(group);
                i += 4;
                continue;
            }
        }
        const int value = base64Value(units[i++]);
        if (value < 0)
            continue;
        bits = bits << 6 | quint32(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            *out++ = char(bits >> held);
            bits &= (1u << held) - 1;
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

} // namespace

CaptionBitmap DecodeCaptionBitmap(QStringView text) {
    // The data starts at the marker's last "#"; the decoder skips it with every other character
    // outside the Base64 alphabet.
    const qsizetype dataStart = CaptionDocumentFormat::ImagePrefix.size() - 1;
    return DecodeBmpFile(fromBase64(text.sliced(std::min(dataStart, text.size()))));
}

CaptionBitmap DecodeBmpFile(const QByteArray& bytes) {
    if (!bytes.startsWith("BM"))
        return {};
    if (isTruncated(bytes))
        return {CaptionBitmap::Status::Unreadable, {}, QStringLiteral("its pixel rows run past the end of its data")};

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    reader.setAllocationLimit(MaxBitmapMegabytes);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {CaptionBitmap::Status::Unreadable, {}, reader.errorString()};
    return {CaptionBitmap::Status::Loaded, std::move(image), {}};
}
