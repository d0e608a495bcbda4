#include "HttpService.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <map>
#include <unistd.h>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QHttpHeaders>
#include <QHttpServerWebSocketUpgradeResponse>
#endif

// Qt's HTTP server changed its interface between Qt 6.4 (Debian 12) and Qt 6.8 (Debian 13); this file
// is the only one that knows, and the branches below say what each version needs. What goes on the
// wire is the same with either.

using namespace Qt::Literals::StringLiterals;

namespace {

HttpRequest::Method methodOf(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return HttpRequest::Method::Get;
    case QHttpServerRequest::Method::Head:
        return HttpRequest::Method::Head;
    case QHttpServerRequest::Method::Post:
        return HttpRequest::Method::Post;
    default:
        return HttpRequest::Method::Other;
    }
}

QString peerOf(const QAbstractSocket& socket) {
    return u"%1:%2"_s.arg(socket.peerAddress().toString()).arg(socket.peerPort());
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The status line and headers of an answer, as Qt 6.4's responder writes them.
QByteArray answerHead(const HttpReply& reply, bool closeAfter) {
    static const std::map<int, QByteArray> reasons = {
        {200, "OK"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {413, "Request Entity Too Large"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {503, "Service Unavailable"},
    };
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status);
    if (const auto reason = reasons.find(reply.status); reason != reasons.end())
        head += ' ' + reason->second;
    head += "\r\n";
    const auto header = [&head](const QByteArray& name, const QByteArray& value) {
        head += name + ": " + value + "\r\n";
    };
    if (!reply.contentType.isEmpty())
        header("Content-Type", reply.contentType);
    for (const auto& [name, value] : reply.headers)
        header(name, value);
    header("Content-Length", QByteArray::number(reply.body.size()));
    if (closeAfter)
        header("Connection", "close");
    return head + "\r\n";
}
#endif

} // namespace

QByteArray HttpRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString RefusalText(HttpService::Refusal refusal) {
    switch (refusal) {
    case HttpService::Refusal::TooManyConnections:
        return u"too many connections"_s;
    case HttpService::Refusal::RequestTooLarge:
        return u"request too large"_s;
    case HttpService::Refusal::Idle:
        return u"idle connection closed"_s;
    }
    return {};
}

struct HttpAnswer::Connection {
    // A responder not yet let go is handed to the service, which lets it go once the request that
    // made it has been handled (see HttpService::finish).
    ~Connection() {
        if (responder && service)
            service->finish(std::move(responder));
    }

    std::unique_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
    QPointer<HttpService> service;
    bool headOnly = false;
    bool closeAfter = false; // the client asked for "Connection: close"
    bool sent = false;
};

void HttpAnswer::send(const HttpReply& reply) const {
    Connection& connection = *m_connection;
    if (connection.sent || !connection.responder || !connection.socket ||
        connection.socket->state() != QAbstractSocket::ConnectedState)
        return;
    connection.sent = true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 writes header names in lower case, and Content-Length after the other headers with the
    // size of the body it sends (none, for HEAD); the answer goes to the connection as Qt 6.4 writes
    // it, so that both send the same bytes. The responder, held until finish, marks the request open.
    connection.socket->write(answerHead(reply, connection.closeAfter) +
                             (connection.headOnly ? QByteArray() : reply.body));
#else
    QHttpServerResponder& responder = *connection.responder;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    if (!reply.contentType.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (connection.closeAfter)
        responder.writeHeader("Connection", "close");
    responder.writeBody(connection.headOnly ? QByteArray() : reply.body);
#endif
    if (connection.service)
        connection.service->finish(std::move(connection.responder));
    if (connection.closeAfter)
        connection.socket->disconnectFromHost();
}

// Takes every request itself: the handler answers unknown paths too.
class HttpService::Server : public QAbstractHttpServer {
public:
    explicit Server(HttpService& service) : m_service(service) {}

protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 hands a responder and no socket: the socket is the tracked one with the request's peer.
    bool handleRequest(const QHttpServerRequest& request, QHttpServerResponder& responder) override {
        QTcpSocket* socket = m_service.trackedSocket(request.remoteAddress(), request.remotePort());
        m_service.requestStarted(socket);
        HttpRequest read = readOf(request);
        const QHttpHeaders headers = request.headers();
        for (qsizetype i = 0; i < headers.size(); ++i) {
            const QLatin1StringView name = headers.nameAt(i);
            read.headers.append({QByteArray(name.data(), name.size()), headers.valueAt(i).toByteArray()});
        }
        m_service.m_handler.handle(read, m_service.answerFor(std::move(responder), socket, read));
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QHttpServerResponder&) override {}
#else
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        m_service.requestStarted(socket);
        HttpRequest read = readOf(request);
        read.headers = request.headers();
        // The server upgrades a WebSocket request once it is taken, and the handshake is its answer.
        if (read.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        m_service.m_handler.handle(read, m_service.answerFor(makeResponder(request, socket), socket, read));
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}
#endif

private:
    static HttpRequest readOf(const QHttpServerRequest& request) {
        HttpRequest read;
        read.method = methodOf(request.method());
        read.path = request.url().path();
        read.query = request.query();
        read.peer = request.remoteAddress();
        read.body = request.body();
        return read;
    }

    HttpService& m_service;
};

// Counts connections as they are accepted, before the HTTP server sees them, and turns away those
// from peers not allowed and those beyond the cap at once.
class HttpService::Listener : public QTcpServer {
public:
    Listener(HttpService& service) : QTcpServer(&service), m_service(service) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(int(descriptor));
            delete socket;
            return;
        }
        const QHostAddress peer = PlainPeerAddress(socket->peerAddress());
        if (!m_service.m_allowedPeers.allows(peer)) {
            socket->abort();
            delete socket;
            Q_EMIT m_service.peerRefused(peer);
            return;
        }
        if (m_service.connectionCount() >= m_service.m_limits.maxConnections) {
            m_service.refuse(Refusal::TooManyConnections, socket);
            return;
        }
        m_service.track(socket);
        addPendingConnection(socket);
    }

private:
    HttpService& m_service;
};

struct HttpService::Tracked {
    QPointer<QTcpSocket> socket;
    QElapsedTimer lastActivity;
    qint64 requestBytes = 0;
    bool webSocket = false; // handed over: the monitor keeps its own watch
    std::vector<std::weak_ptr<HttpAnswer::Connection>> answers;

    // Lets go of the responders of answers not yet sent, so none outlives the socket it writes to.
    void releaseAnswers() {
        for (const auto& answer : std::exchange(answers, {})) {
            if (const auto connection = answer.lock())
                connection->responder.reset();
        }
    }
};

HttpService::HttpService(HttpHandler& handler, HttpLimits limits, QObject* parent)
    : QObject(parent), m_handler(handler), m_limits(limits), m_server(std::make_unique<Server>(*this)),
      m_idleSweep(new QTimer(this)) {
    connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, &HttpService::adoptWebSocket);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 upgrades a WebSocket request only where a verifier accepts it, and no handler sees it;
    // every one is accepted, as Qt 6.4 does for the requests its handler takes, and starts a request.
    m_server->addWebSocketUpgradeVerifier(m_server.get(), [this](const QHttpServerRequest& request) {
        requestStarted(trackedSocket(request.remoteAddress(), request.remotePort()));
        return QHttpServerWebSocketUpgradeResponse::accept();
    });
#endif
    m_idleSweep->setInterval(std::max(m_limits.idleMilliseconds / 4, 10));
    connect(m_idleSweep, &QTimer::timeout, this, &HttpService::closeIdle);
}

HttpService::~HttpService() {
    for (const auto& tracked : m_tracked) {
        if (tracked->socket)
            tracked->socket->disconnect(this);
        tracked->releaseAnswers();
    }
    m_finished.clear();
}

bool HttpService::listen(const QHostAddress& address, quint16 port) {
    m_listener = new Listener(*this);
    if (!m_listener->listen(address, port))
        return false;
    m_server->bind(m_listener);
    m_idleSweep->start();
    return true;
}

quint16 HttpService::port() const {
    return m_listener ? m_listener->serverPort() : 0;
}

QString HttpService::errorString() const {
    return m_listener ? m_listener->errorString() : QString();
}

int HttpService::connectionCount() const {
    return int(std::count_if(m_tracked.begin(), m_tracked.end(), [](const auto& tracked) {
        return tracked->socket && tracked->socket->state() != QAbstractSocket::UnconnectedState;
    }));
}

void HttpService::track(QTcpSocket* socket) {
    std::erase_if(m_tracked, [](const auto& tracked) { return !tracked->socket; });
    auto tracked = std::make_unique<Tracked>();
    tracked->socket = socket;
    tracked->lastActivity.start();
    m_tracked.push_back(std::move(tracked));
    // Connected before the HTTP server's own handler, so a request's size is counted before it is read.
    // A request that fills the read buffer is too large even when it never ends a line.
    socket->setReadBufferSize(m_limits.maxRequestBytes + 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { received(socket); });
}

QTcpSocket* HttpService::trackedSocket(const QHostAddress& peer, quint16 port) const {
    for (const auto& tracked : m_tracked) {
        if (tracked->socket && tracked->socket->peerPort() == port && tracked->socket->peerAddress() == peer)
            return tracked->socket;
    }
    return nullptr;
}

void HttpService::received(QTcpSocket* socket) {
    for (const auto& tracked : m_tracked) {
        if (tracked->socket != socket || tracked->webSocket)
            continue;
        tracked->lastActivity.start();
        tracked->requestBytes += socket->bytesAvailable();
        if (tracked->requestBytes > m_limits.maxRequestBytes || socket->bytesAvailable() > m_limits.maxRequestBytes)
            refuse(Refusal::RequestTooLarge, socket);
        return;
    }
}

void HttpService::requestStarted(QTcpSocket* socket) {
    for (const auto& tracked : m_tracked) {
        if (tracked->socket == socket)
            tracked->requestBytes = 0;
    }
}

HttpAnswer HttpService::answerFor(QHttpServerResponder responder, QTcpSocket* socket, const HttpRequest& request) {
    auto connection = std::make_shared<HttpAnswer::Connection>();
    connection->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
    connection->socket = socket;
    connection->service = this;
    connection->headOnly = request.method == HttpRequest::Method::Head;
    connection->closeAfter = request.header("connection").compare("close", Qt::CaseInsensitive) == 0;
    for (const auto& tracked : m_tracked) {
        if (tracked->socket == socket) {
            std::erase_if(tracked->answers, [](const auto& answer) { return answer.expired(); });
            tracked->answers.push_back(connection);
        }
    }
    HttpAnswer answer;
    answer.m_connection = std::move(connection);
    return answer;
}

// A responder is let go only after the request that made it has been handled, never while the server
// is still in it: Qt 6.8 reads a connection's next request once its responder is gone, and expects
// that to happen after its handler returns. Qt 6.4 keeps no such state; there this only delays a delete.
void HttpService::finish(std::unique_ptr<QHttpServerResponder> responder) {
    if (!responder)
        return;
    if (m_finished.empty())
        QMetaObject::invokeMethod(this, &HttpService::releaseFinished, Qt::QueuedConnection);
    m_finished.push_back(std::move(responder));
}

void HttpService::releaseFinished() {
    const auto finished = std::exchange(m_finished, {});
}

void HttpService::closeIdle() {
    std::erase_if(m_tracked, [](const auto& tracked) { return !tracked->socket; });
    for (const auto& tracked : m_tracked) {
        if (!tracked->webSocket && tracked->lastActivity.elapsed() > m_limits.idleMilliseconds)
            refuse(Refusal::Idle, tracked->socket);
    }
}

void HttpService::adoptWebSocket() {
    while (m_server->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server->nextPendingWebSocketConnection();
        for (const auto& tracked : m_tracked) {
            if (tracked->socket && tracked->socket->peerPort() == socket->peerPort() &&
                tracked->socket->peerAddress() == socket->peerAddress())
                tracked->webSocket = true;
        }
        Q_EMIT webSocketOpened(socket.release());
    }
}

void HttpService::refuse(Refusal refusal, QTcpSocket* socket) {
    Q_EMIT refused(refusal, peerOf(*socket));
    socket->disconnect(this);
    socket->abort();
    // Every responder that may write to the socket goes before it does.
    for (const auto& tracked : m_tracked) {
        if (tracked->socket == socket)
            tracked->releaseAnswers();
    }
    releaseFinished();
    socket->deleteLater();
}
