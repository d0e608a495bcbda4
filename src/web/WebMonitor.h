#pragma once

#include "HttpService.h"
#include "MonitorService.h"

#include <QHostAddress>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

// What the web monitor shows, asked on the GUI thread when a client wants it.
class MonitorSource {
public:
    virtual ~MonitorSource() = default;
    // The size of the picture the window shows, in device pixels.
    virtual QSize pictureSize() const = 0;
    // The part of the picture the window shows now at area (within pictureSize()).
    virtual QImage picture(const QRect& area) = 0;
    // The display's status under the names the README documents for /status.json.
    virtual QJsonObject status() const = 0;
};

// What a page opened with the display's web token may ask of it.
class MonitorControl {
public:
    virtual ~MonitorControl() = default;
    // "Blank": the screen to the caption background, before anything waiting.
    virtual void blank() = 0;
    // "Clear".
    virtual void clear() = 0;
    // A line of text shown as a Stagetext caption.
    virtual void showLine(const QString& line) = 0;
};

// The display's web monitor: a page that mirrors the window's picture live in any browser, the
// picture and status for integrators, and a health check. Frames are encoded only while someone
// asks for one, and each page gets only the newest picture when it is ready for another, so a slow
// page is skipped frames rather than sent a queue of them.
//
// The HTTP and WebSocket service runs on a thread of its own: what it needs of the display (the
// picture, the status, a control request) it asks of the GUI thread, and answers when that replies.
// A GUI thread that hangs holds up those answers only; /health, answered on the service's thread
// from a heartbeat the GUI thread keeps, says so.
//
// Paths: "/" (the page), "/live" (its WebSocket: frames as binary messages, the status as text; the
// page answers "next" when it has drawn a frame), "/screen.png", "/status.json", "/health", and
// with a token the control requests, POST "/control/blank", "/control/clear" and "/control/caption"
// (the body is the line, UTF-8). Each carries "Authorization: Bearer TOKEN"; one from a browser
// also an Origin that is the monitor's own, so that no other site's page can make a browser send it.
//
// A frame is the part of the picture that changed since the page's last frame: a header of six
// 32-bit little-endian numbers (the whole picture's width and height, the part's left, top, width
// and height) and the part as EncodeRuns() makes it. A page's first frame, and the first after the
// picture's size changed, is whole. /screen.png is PNG.
class WebMonitor : public QObject, private MonitorGui {
    Q_OBJECT

public:
    // A page that has said nothing this long (it says "next" or "alive" every few seconds) is closed.
    static constexpr int SilentPageMilliseconds = MonitorService::SilentPageMilliseconds;
    static constexpr int StatusMilliseconds = MonitorService::StatusMilliseconds;
    static constexpr quint64 MaxPageMessageBytes = MonitorService::MaxPageMessageBytes;
    // /health answers 503 when the GUI thread's heartbeat is older than this.
    static constexpr int HealthMilliseconds = MonitorService::HealthMilliseconds;
    // The changes kept for a page that has not taken a frame for a while.
    static constexpr std::size_t MaxChanges = MonitorService::MaxChanges;
    // Live frames are made at most this often, for all pages together: an effect steps a hundred
    // times a second, and every frame's compression is the display's own processor time. A change
    // after a quiet moment goes out at once.
    static constexpr int MinFrameMilliseconds = MonitorService::MinFrameMilliseconds;

    explicit WebMonitor(MonitorSource& source, HttpLimits limits = {}, QObject* parent = nullptr);
    // Stops the service's thread and waits for it before anything it uses goes.
    ~WebMonitor() override;

    bool listen(const QHostAddress& address, quint16 port);
    void setAllowedPeers(const AllowedPeers& peers);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_errorString; }

    // Control requests go to control when they carry token; with no token every one is refused.
    void setControl(MonitorControl* control, const QString& token);
    bool controlAllowed() const { return m_control && !m_token.isEmpty(); }

    // The window has painted area (device pixels; an invalid rectangle: all of it): the picture may
    // have changed there.
    void pictureChanged(const QRect& area = QRect());
    // How many pictures were encoded so far (none while no one asks).
    quint64 framesEncoded() const;

Q_SIGNALS:
    // A line for the display's event log.
    void logLine(const QString& text);
    // A connection from a peer outside the allowed peers was closed as it came.
    void peerRefused(const QHostAddress& peer);

private:
    void askPicture(QSize size, QRect area, std::function<void(QSize, QRect, QImage)> answer) override;
    void askStatus(std::function<void(QByteArray)> answer) override;
    void askControl(Control control, const QString& line, const QString& peer, std::function<void()> answer) override;
    qint64 silentMilliseconds() const override;
    // Runs function on the service's thread and waits for it.
    template <typename Function> void onServiceThread(Function function);
    // Runs function on the service's thread when it comes to it.
    template <typename Function> void toService(Function function);

    MonitorSource& m_source;
    QThread m_thread;
    std::unique_ptr<QObject> m_anchor; // lives on the service's thread, for calls to it
    MonitorService* m_service = nullptr;
    quint16 m_port = 0;
    QString m_errorString;
    QTimer m_heartbeatTimer;
    std::atomic<qint64> m_lastBeat; // steady-clock milliseconds
    MonitorControl* m_control = nullptr;
    QString m_token;
};
