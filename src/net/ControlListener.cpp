/*
 * Serves the control port: each connection the acceptor hands over is greeted, and each readyRead
 * is read whole as one message. The message is classified, and then it is answered with a status
 * reply, ignored, or converted into a caption. Refused peers are forwarded as peerRefused.
 * Conversion reads its settings from m_display at that moment, and its outcome is reported only
 * through signals.
 */
#include "ControlListener.h"

#include "ConnectionAcceptor.h"
#include "captions/CaptionDocumentWriter.h"

#include <QTcpSocket>

namespace {

constexpr char ControlGreeting[] = "LCD Captioning Telnet Interface\r\n";

} // namespace

ControlListener::ControlListener(const ControlQueries& display, QObject* parent)
    : QObject(parent), m_display(display), m_acceptor(new ConnectionAcceptor(ListenBacklog, this)) {
    connect(m_acceptor, &ConnectionAcceptor::accepted, this, &ControlListener::accept);
    connect(m_acceptor, &ConnectionAcceptor::refused, this, &ControlListener::peerRefused);
}

const ControlQueries& ControlListener::defaultControlQueries() {
    struct Defaults : ControlQueries {
        DisplayStatus status() const override { return {}; }
        StagetextSettings stagetextSettings() const override { return {}; }
    };
    // A function-local static is built on first call and lives until the program ends, so the
    // reference a listener keeps in m_display stays valid for as long as the listener exists.
    static const Defaults defaults;
    return defaults;
}

bool ControlListener::listen(quint16 port, const QHostAddress& address) {
    return m_acceptor->listen(address, port);
}

quint16 ControlListener::port() const {
    return m_acceptor->port();
}

QString ControlListener::errorString() const {
    return m_acceptor->errorString();
}

void ControlListener::setAllowedPeers(const AllowedPeers& peers) {
    m_acceptor->setAllowedPeers(peers);
}

void ControlListener::accept(QTcpSocket* connection) {
    connect(connection, &QTcpSocket::readyRead, this, [this, connection] { receive(connection); });
    // The socket is deleted on a later event-loop turn, not during the disconnected emission
    // itself.
    connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
    // The name is copied by value into the lambda below, so connectionClosed still reports the
    // peer after the socket has closed.
    const QString peer = PeerName(*connection); // a socket forgets its peer as it closes
    connect(connection, &QTcpSocket::disconnected, this, [this, peer] { Q_EMIT connectionClosed(peer); });
    Q_EMIT connectionOpened(peer);
    connection->write(ControlGreeting);
}

void ControlListener::receive(QTcpSocket* connection) {
    // Everything waiting is one message, however the controller's writes were split.
    const QByteArray message = connection->readAll();
    switch (ClassifyControlMessage(message)) {
    case ControlMessageKind::StatusQuery:
        connection->write(ReplyString(m_display.status()));
        return;
    case ControlMessageKind::Ignored:
        return;
    case ControlMessageKind::Stagetext:
        break;
    }

    // A failed conversion aborts only this connection, dropping any output still queued on it;
    // other connections are untouched.
    if (!presentStagetext(DecodeControlMessage(message)))
        connection->abort();
}

bool ControlListener::presentStagetext(QStringView message) {
    TCaptions caption = m_converter.CaptionFromStagetext(message, m_display.stagetextSettings());
    QStringList notEmbedded;
    // A non-empty failure ends the caption with no captionReceived. On success, each file left as
    // text is reported before the caption is handed over.
    if (const QString failure = EmbedNamedFiles(caption, &notEmbedded); !failure.isEmpty()) {
        Q_EMIT failureReported(failure);
        return false;
    }
    for (const QString& reason : notEmbedded)
        Q_EMIT fileNotEmbedded(reason);
    Q_EMIT captionReceived(caption);
    return true;
}
