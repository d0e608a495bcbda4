/*
 * Builds and sends the sign-on datagrams. SystemSignOnAdapters lists each interface's IPv4
 * addresses together with a type word and a status word. QualifyingAdapters keeps only the wired
 * or wireless entries that are up and have an address. SignOnText renders one PC_Display element
 * per adapter in the 8-bit code page, and SendSignOn broadcasts it from a UDP socket bound to each
 * qualifying address. The type and status words come from shared constants, so the filter matches
 * exactly the words the listing writes.
 */
#include "SignOn.h"

#include "captions/AnsiCodePage.h"
#include "captions/XmlDocument.h"

#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char EthernetType[] = "ETHERNET";
constexpr char WirelessType[] = "WIRELESS";
constexpr char UpStatus[] = "Up";

QString typeWord(QNetworkInterface::InterfaceType type) {
    switch (type) {
    case QNetworkInterface::Ethernet:
        return QString::fromLatin1(EthernetType);
    case QNetworkInterface::Wifi:
        return QString::fromLatin1(WirelessType);
    case QNetworkInterface::Loopback:
        return u"LOOPBACK"_s;
    default:
        return u"OTHER"_s;
    }
}

} // namespace

QList<SignOnAdapter> SystemSignOnAdapters() {
    QList<SignOnAdapter> adapters;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        // testFlags is true only when both IsUp and IsRunning are set, so an interface that is up
        // but not running reads as "Down".
        const bool up = interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning);
        const QString status = up ? QString::fromLatin1(UpStatus) : u"Down"_s;
        bool hasAddress = false;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // There is one entry per IPv4 address, so an interface with two addresses yields two
            // adapters and later two datagrams.
            adapters.append({entry.ip().toString(), typeWord(interface.type()), status});
            hasAddress = true;
        }
        // An interface without an IPv4 address still appears once, with an empty address;
        // QualifyingAdapters later drops it for that empty address.
        if (!hasAddress)
            adapters.append({QString(), typeWord(interface.type()), status});
    }
    return adapters;
}

const SignOnAdapterSource& systemSignOnAdapters() {
    struct SystemAdapters : SignOnAdapterSource {
        QList<SignOnAdapter> signOnAdapters() const override { return SystemSignOnAdapters(); }
    };
    // The object is built once, on the first call, but each signOnAdapters call still reads the
    // interfaces afresh.
    static const SystemAdapters adapters;
    return adapters;
}

QList<SignOnAdapter> QualifyingAdapters(const QList<SignOnAdapter>& adapters) {
    QList<SignOnAdapter> qualifying;
    for (const SignOnAdapter& adapter : adapters) {
        if (adapter.address.isEmpty())
            continue;
        // The comparisons use the same constants that typeWord returns, so LOOPBACK and OTHER
        // adapters never qualify.
        if (adapter.type != QLatin1StringView(EthernetType) && adapter.type != QLatin1StringView(WirelessType))
            continue;
        if (adapter.status != QLatin1StringView(UpStatus))
            continue;
        qualifying.append(adapter);
    }
    return qualifying;
}

QList<SignOnAdapter> AdaptersHolding(const QList<SignOnAdapter>& adapters, const QHostAddress& address) {
    QList<SignOnAdapter> holding;
    for (const SignOnAdapter& adapter : adapters) {
        if (!adapter.address.isEmpty() &&
            QHostAddress(adapter.address).isEqual(address, QHostAddress::TolerantConversion))
            holding.append(adapter);
    }
    return holding;
}

QByteArray SignOnText(const SignOnAdapter& adapter, const SignOnValues& values) {
    XmlDocument document;
    pugi::xml_node element = document.createDocumentElement("PC_Display");
    setAttributeText(element, "IP_Address", adapter.address);
    setAttributeText(element, "Port", QString::number(values.feedPort));
    setAttributeText(element, "Type", u"PC Display");
    setAttributeText(element, "Version", values.version);
    setAttributeText(element, "Width", QString::number(values.width));
    setAttributeText(element, "Height", QString::number(values.height));
    setAttributeText(element, "PC_ID", values.pcId);
    // CR LF is appended to the XML text before the whole string is converted to the code page.
    return AnsiCodePage::fromUnicode(document.text() + u"\r\n"_s);
}

QString MachinePcId() {
    // Only exactly 32 hex digits qualify; anything else in the file makes the search move on to
    // the next path.
    static const QRegularExpression machineId(u"^[0-9a-fA-F]{32}$"_s);
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // At most 64 bytes are read, and trimmed removes the file's trailing newline before the
        // pattern is tried.
        const QString id = QString::fromLatin1(file.read(64)).trimmed();
        if (!machineId.match(id).hasMatch())
            continue;
        const QString hex = id.toUpper();
        // The digits are split 8-4-4-4-12 and braced, e.g. "0123456789abcdef0123456789abcdef"
        // becomes "{01234567-89AB-CDEF-0123-456789ABCDEF}", 38 characters.
        return u"{%1-%2-%3-%4-%5}"_s.arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12));
    }
    return {};
}

// Adapters are filtered here, so callers may pass the full unfiltered list.
int SendSignOn(const QList<SignOnAdapter>& adapters, const SignOnValues& values) {
    int sent = 0;
    for (const SignOnAdapter& adapter : QualifyingAdapters(adapters)) {
        // A fresh socket is bound to the adapter's own address on any free port, so each broadcast
        // carries that adapter's address as its source.
        QUdpSocket socket;
        if (!socket.bind(QHostAddress(adapter.address), 0))
            continue;
        const QByteArray text = SignOnText(adapter, values);
        // A datagram counts only when writeDatagram reports the whole text written; -1 or a short
        // write is passed over.
        if (socket.writeDatagram(text, QHostAddress::Broadcast, SignOnPort) == text.size())
            ++sent;
    }
    return sent;
}
