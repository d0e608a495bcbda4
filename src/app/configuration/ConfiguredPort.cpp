/*
 * Builds ports from text or stored whole numbers; a value that is no port keeps its text so that
 * text() can show it back.
 */
#include "ConfiguredPort.h"

#include <limits>

namespace {

constexpr uint MaxPort = std::numeric_limits<quint16>::max();

} // namespace

ConfiguredPort ConfiguredPort::fromText(const QString& text) {
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (ok && number <= MaxPort)
        return ConfiguredPort(quint16(number));
    ConfiguredPort port;
    port.m_number.reset();
    port.m_given = text;
    return port;
}

ConfiguredPort ConfiguredPort::fromInteger(qint64 value) {
    if (value >= 0 && value <= qint64(MaxPort))
        return ConfiguredPort(quint16(value));
    // A negative or too large number, such as -1 or 70000, is kept as its decimal text and has no
    // number.
    return fromText(QString::number(value));
}

QString ConfiguredPort::text() const {
    return m_number ? QString::number(*m_number) : m_given;
}
