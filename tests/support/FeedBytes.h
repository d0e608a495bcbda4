#pragma once

#include <QByteArray>
#include <QString>

// A text as a controller sends it on the feed: UTF-16, little-endian, no byte-order mark.
inline QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
