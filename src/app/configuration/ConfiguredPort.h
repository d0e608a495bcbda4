#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A TCP port as the display is configured with it: a number from 0 to 65535, or, where a switch or a
// stored value gives something else, that value as given, so that the message refusing it can name it.
class ConfiguredPort {
public:
    constexpr ConfiguredPort(quint16 number = 0) : m_number(number) {}

    // Decimal digits, read as a whole (QString::toUInt); anything else, or a number past 65535, is no port.
    static ConfiguredPort fromText(const QString& text);
    // A whole number read from the store; one outside 0..65535 is no port.
    static ConfiguredPort fromInteger(qint64 value);

    // The port's number; none when the value given is no port.
    std::optional<quint16> number() const { return m_number; }
    // The number in decimal, or the value as given.
    QString text() const;

    bool operator==(const ConfiguredPort&) const = default;

private:
    std::optional<quint16> m_number;
    QString m_given; // only when m_number is empty
};
