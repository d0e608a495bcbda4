#pragma once

#include "FrameEncoder.h"
#include "HttpService.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWebSocket;

// What the web monitor's service thread asks of the display's GUI thread. Each request is made on
// the service thread and must not block it: the GUI thread takes it when it can, and its answer
// comes back to the service through the functions given.
class MonitorGui {
public:
    enum class Control { Blank, Clear, Line };

    virtual ~MonitorGui() = default;
    // The part area of the picture (all of it when area is invalid or the picture no longer has
    // size), then answered: the picture's size, the part taken and its pixels.
    virtual void askPicture(QSize size, QRect area, std::function<void(QSize, QRect, QImage)> answer) = 0;
    // The status as compact JSON.
    virtual void askStatus(std::function<void(QByteArray)> answer) = 0;
    // A control request that passed the token and Origin checks; answered once it is done.
    virtual void askControl(Control control, const QString& line, const QString& peer,
                            std::function<void()> answer) = 0;
    // Milliseconds since the GUI thread last showed it was answering.
    virtual qint64 silentMilliseconds() const = 0;
};

// The web monitor's side on its own thread: the HTTP and WebSocket service, the pages and what
// each has been sent, the frames and their encoding, /health. It never waits for the GUI thread:
// what needs the display is asked of it and answered when the reply comes, so a GUI thread that
// hangs holds up only those answers, while /health says that it hangs.
class MonitorService : public QObject, private HttpHandler {
    Q_OBJECT

public:
    static constexpr int SilentPageMilliseconds = 30000;
    static constexpr int StatusMilliseconds = 500;
    static constexpr quint64 MaxPageMessageBytes = 1024;
    static constexpr int HealthMilliseconds = 1000;
    static constexpr std::size_t MaxChanges = 64;
    static constexpr int MinFrameMilliseconds = 80;

    MonitorService(MonitorGui& gui, HttpLimits limits);
    ~MonitorService() override;

    bool listen(const QHostAddress& address, quint16 port);
    void setAllowedPeers(const AllowedPeers& peers) { m_service.setAllowedPeers(peers); }
    quint16 port() const { return m_service.port(); }
    QString errorString() const { return m_service.errorString(); }
    void setToken(const QString& token) { m_token = token; }
    // The picture changed at area (invalid: all of it).
    void pictureChanged(const QRect& area);
    quint64 framesEncoded() const { return m_framesEncoded; }

Q_SIGNALS:
    void logLine(const QString& text);
    void peerRefused(const QHostAddress& peer);

private:
    struct Page {
        QWebSocket* socket;
        bool ready = true;        // has drawn the last frame sent
        quint64 shownVersion = 0; // 0: has no picture yet
        QSize shownSize;
        QByteArray sentStatus;
        QElapsedTimer lastHeard;
    };
    struct PictureWaiter {
        HttpAnswer answer;
        quint64 version;
    };
    struct Change {
        quint64 version;
        QRect area;
    };
    // The picture being taken or encoded: the part of it, and the version it holds at least.
    struct Job {
        quint64 version = 0;
        QSize size;
        QRect area;
        FrameEncoder::Format format = FrameEncoder::Format::Runs;
    };

    void handle(const HttpRequest& request, const HttpAnswer& answer) override;
    HttpReply health() const;
    void control(const HttpRequest& request, const HttpAnswer& answer);
    QString controlRefusal(const HttpRequest& request) const;
    void openPage(QWebSocket* socket);
    void closePage(QWebSocket* socket);
    void pageSaid(QWebSocket* socket, const QString& message);
    void schedulePump();
    void pump();
    // /screen.png's pictures are PNG and whole; the pages' frames, runs.
    void startJob(const QRect& area, FrameEncoder::Format format);
    void encoded(const QByteArray& data);
    std::optional<QRect> changedFor(const Page& page, quint64 version) const;
    void sendFrames(const QByteArray& runs);
    void askStatus();
    void statusCame(const QByteArray& status);
    void sweepPages();
    void noteRefusal(HttpService::Refusal refusal, const QString& peer);
    void noteOnce(const QString& what, const QString& peer);

    MonitorGui& m_gui;
    HttpService m_service;
    FrameEncoder m_encoder;
    std::map<QWebSocket*, Page> m_pages;
    std::vector<PictureWaiter> m_pictureWaiters;
    std::vector<HttpAnswer> m_statusWaiters;
    bool m_statusAsked = false;
    quint64 m_pictureVersion = 1;
    QSize m_size; // the picture's size as last taken
    std::vector<Change> m_changes;
    Job m_job;
    bool m_jobUnderWay = false;
    quint64 m_wholeVersion = 0;
    QByteArray m_whole;
    std::atomic<quint64> m_framesEncoded = 0;
    bool m_pumpScheduled = false;
    QElapsedTimer m_sinceLiveFrame;
    QTimer m_frameDelay;
    QTimer m_statusTimer;
    QString m_token;
    std::map<QString, qint64> m_refusals;
};
