/*
 * Joins the display's GUI thread to the web monitor's service thread. It starts that thread, makes
 * the MonitorService there, and acts as the service's MonitorGui. Each ask posts a call to this
 * object's own thread, where the source or control is used, and posts the answer back to the
 * service with toService. A heartbeat timer here stamps m_lastBeat, which the service reads
 * through silentMilliseconds for /health. Setup calls wait for the service thread through
 * onServiceThread, while pictureChanged only posts.
 */
#include "WebMonitor.h"

#include <QJsonDocument>
#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int HeartbeatMilliseconds = 250;

// A steady clock does not jump when the wall clock is set, so the heartbeat's age stays true.
qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

template <typename Function> void WebMonitor::onServiceThread(Function function) {
    // m_anchor is used because it exists before the service is made. BlockingQueuedConnection
    // waits for the call to finish, so this must not be called from the service thread itself,
    // which would then wait on itself.
    QMetaObject::invokeMethod(m_anchor.get(), std::move(function), Qt::BlockingQueuedConnection);
}

template <typename Function> void WebMonitor::toService(Function function) {
    QMetaObject::invokeMethod(m_service, std::move(function), Qt::QueuedConnection);
}

WebMonitor::WebMonitor(MonitorSource& source, HttpLimits limits, QObject* parent)
    : QObject(parent), m_source(source), m_anchor(std::make_unique<QObject>()), m_lastBeat(steadyMilliseconds()) {
    m_thread.setObjectName(u"web monitor"_s);
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
    // Made on its own thread, so that its sockets and timers are that thread's; deleted there too,
    // as the thread ends, before the thread's event loop goes.
    onServiceThread([this, limits] { m_service = new MonitorService(*this, limits); });
    connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
    connect(m_service, &MonitorService::logLine, this, &WebMonitor::logLine);
    connect(m_service, &MonitorService::peerRefused, this, &WebMonitor::peerRefused);
    // The same test as the service manager's watchdog: a timer of the GUI thread that keeps firing.
    m_heartbeatTimer.setInterval(HeartbeatMilliseconds);
    // The heartbeat only stamps m_lastBeat, an atomic, which silentMilliseconds reads from the
    // service thread.
    connect(&m_heartbeatTimer, &QTimer::timeout, this, [this] { m_lastBeat = steadyMilliseconds(); });
}

WebMonitor::~WebMonitor() {
    m_thread.quit();
    m_thread.wait();
}

bool WebMonitor::listen(const QHostAddress& address, quint16 port) {
    bool listening = false;
    // port and errorString are copied while this waits, so port() and errorString() later read
    // them without crossing threads.
    onServiceThread([&] {
        listening = m_service->listen(address, port);
        m_port = m_service->port();
        m_errorString = m_service->errorString();
    });
    if (listening) {
        // The beat is stamped again so that /health does not count the time before listening as
        // silence.
        m_lastBeat = steadyMilliseconds();
        m_heartbeatTimer.start();
    }
    return listening;
}

void WebMonitor::setAllowedPeers(const AllowedPeers& peers) {
    onServiceThread([&] { m_service->setAllowedPeers(peers); });
}

void WebMonitor::setControl(MonitorControl* control, const QString& token) {
    m_control = control;
    m_token = token;
    // The service gets the token only when a control object is set too. Otherwise it gets an empty
    // token and refuses every control request.
    const QString allowed = controlAllowed() ? token : QString();
    onServiceThread([&] { m_service->setToken(allowed); });
}

void WebMonitor::pictureChanged(const QRect& area) {
    toService([service = m_service, area] { service->pictureChanged(area); });
}

quint64 WebMonitor::framesEncoded() const {
    return m_service->framesEncoded();
}

qint64 WebMonitor::silentMilliseconds() const {
    return steadyMilliseconds() - m_lastBeat;
}

void WebMonitor::askPicture(QSize size, QRect area, std::function<void(QSize, QRect, QImage)> answer) {
    QMetaObject::invokeMethod(this, [this, size, area, answer = std::move(answer)] {
        const QSize now = m_source.pictureSize();
        const QRect all(QPoint(0, 0), now);
        // A picture that has changed its size is taken whole.
        const QRect part = now != size || !area.isValid() ? all : area.intersected(all);
        QImage picture = m_source.picture(part);
        toService([answer, now, part, picture = std::move(picture)] { answer(now, part, picture); });
    });
}

void WebMonitor::askStatus(std::function<void(QByteArray)> answer) {
    QMetaObject::invokeMethod(this, [this, answer = std::move(answer)] {
        QByteArray status = QJsonDocument(m_source.status()).toJson(QJsonDocument::Compact);
        toService([answer, status = std::move(status)] { answer(status); });
    });
}

void WebMonitor::askControl(Control control, const QString& line, const QString& peer, std::function<void()> answer) {
    QMetaObject::invokeMethod(this, [this, control, line, peer, answer = std::move(answer)] {
        if (!m_control)
            return;
        switch (control) {
        case Control::Blank:
            Q_EMIT logLine(u"web monitor: \"Blank\" from %1"_s.arg(peer));
            m_control->blank();
            break;
        case Control::Clear:
            Q_EMIT logLine(u"web monitor: \"Clear\" from %1"_s.arg(peer));
            m_control->clear();
            break;
        case Control::Line:
            // Only the caption's length goes to the log, not its text.
            Q_EMIT logLine(u"web monitor: a caption line of %1 characters from %2"_s.arg(line.size()).arg(peer));
            m_control->showLine(line);
            break;
        }
        // The answer goes back only after the control has run, so the service's 200 reply means
        // the display has done it.
        toService(answer);
    });
}
