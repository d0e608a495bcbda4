/*
 * Answers the web monitor's HTTP requests and runs its live pages on the service thread. handle
 * routes each request, and whatever needs the display is asked of MonitorGui and answered from its
 * callback: /status.json answers wait in m_statusWaiters until statusCame, and /screen.png answers
 * wait in m_pictureWaiters until encoded. Each picture change raises m_pictureVersion and is
 * recorded by version in m_changes. pump starts one job at a time, a whole PNG for waiters before
 * a live part, and startJob takes the pixels through the GUI and hands them to the encoder thread.
 * encoded then answers PNG waiters or passes the runs to sendFrames, and pumps again.
 */
#include "MonitorService.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace {

// Once repeats of one refusal start, noteOnce sums them up after this long, 60 s.
constexpr int RefusalSummaryMilliseconds = 60000;

// The page loads nothing from elsewhere, and no other site may frame it.
const HttpHeaders PageHeaders{
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Content-Security-Policy", "default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'unsafe-inline'; "
                                "img-src 'self' blob: data:; connect-src 'self'; frame-ancestors 'none'"},
};

// The text gets a trailing newline, and the reply is never cached.
HttpReply plainText(int status, const QString& text) {
    return {status, "text/plain; charset=utf-8", text.toUtf8() + '\n', {{"Cache-Control", "no-store"}}};
}

// The page is read from the program's Qt resources on every request, not kept in memory.
HttpReply pageReply() {
    QFile page(u":/web/monitor.html"_s);
    page.open(QIODevice::ReadOnly);
    return {200, "text/html; charset=utf-8", page.readAll(), PageHeaders};
}

HttpReply pictureReply(const QByteArray& png) {
    return {200, "image/png", png, {{"Cache-Control", "no-store"}}};
}

// A browser says where the page that opened a WebSocket came from: only the monitor's own page may
// watch (another site open in the same browser may not). Programs that send no Origin are no browser.
bool sameOrigin(const QWebSocket& socket) {
    const QString origin = socket.origin();
    if (origin.isEmpty())
        return true;
    const QUrl page(origin);
    const QUrl asked = socket.requestUrl();
    return page.scheme() == u"http" && page.host().compare(asked.host(), Qt::CaseInsensitive) == 0 &&
           page.port(80) == asked.port(80);
}

} // namespace

// While any page is open, the status timer fires every StatusMilliseconds, both closing silent
// pages and keeping the pages' status fresh. openPage starts it and closePage stops it when the
// last page goes.
MonitorService::MonitorService(MonitorGui& gui, HttpLimits limits) : m_gui(gui), m_service(*this, limits) {
    connect(&m_service, &HttpService::webSocketOpened, this, &MonitorService::openPage);
    connect(&m_service, &HttpService::refused, this, &MonitorService::noteRefusal);
    connect(&m_service, &HttpService::peerRefused, this, &MonitorService::peerRefused);
    connect(&m_encoder, &FrameEncoder::encoded, this, &MonitorService::encoded);
    m_statusTimer.setInterval(StatusMilliseconds);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        sweepPages();
        askStatus();
    });
    m_frameDelay.setSingleShot(true);
    connect(&m_frameDelay, &QTimer::timeout, this, &MonitorService::pump);
}

// Disconnecting first keeps each socket's disconnected signal from reaching closePage, which would
// erase from m_pages while this loop walks it.
MonitorService::~MonitorService() {
    for (auto& [socket, page] : m_pages) {
        socket->disconnect(this);
        delete socket;
    }
}

bool MonitorService::listen(const QHostAddress& address, quint16 port) {
    return m_service.listen(address, port);
}

void MonitorService::handle(const HttpRequest& request, const HttpAnswer& answer) {
    const bool reading = request.method == HttpRequest::Method::Get || request.method == HttpRequest::Method::Head;
    if (request.path.startsWith(u"/control/")) {
        if (request.method != HttpRequest::Method::Post)
            return answer.send({405, "text/plain; charset=utf-8", "POST only\n", {{"Allow", "POST"}}});
        return control(request, answer);
    }
    const bool known = request.path == u"/" || request.path == u"/health" || request.path == u"/status.json" ||
                       request.path == u"/screen.png";
    if (!known)
        return answer.send(plainText(404, u"no such page: the monitor is at /"_s));
    if (!reading)
        return answer.send({405, "text/plain; charset=utf-8", "GET only\n", {{"Allow", "GET, HEAD"}}});
    if (request.path == u"/")
        return answer.send(pageReply());
    if (request.path == u"/health")
        return answer.send(health());
    if (request.path == u"/status.json") {
        m_statusWaiters.push_back(answer);
        return askStatus();
    }
    // The cached PNG is current when its version equals m_pictureVersion. Otherwise the request
    // waits for a picture at least as new as now, and pump starts a PNG job ahead of any live
    // frame.
    if (m_wholeVersion == m_pictureVersion)
        return answer.send(pictureReply(m_whole));
    m_pictureWaiters.push_back({answer, m_pictureVersion});
    pump();
}

// Example: the GUI thread's heartbeat comes every 250 ms. A heartbeat 1200 ms old is past
// HealthMilliseconds (1000) and gives 503.
HttpReply MonitorService::health() const {
    const qint64 silent = m_gui.silentMilliseconds();
    if (silent > HealthMilliseconds)
        return plainText(503, u"the display's GUI thread has not answered for %1 ms"_s.arg(silent));
    return plainText(200, u"ok"_s);
}

QString MonitorService::controlRefusal(const HttpRequest& request) const {
    // With an empty token, every control request is refused, so no token means no control.
    if (m_token.isEmpty())
        return u"control request refused: no web token is configured"_s;
    const QByteArray expected = "Bearer " + m_token.toUtf8();
    const QByteArray given = request.header("authorization");
    // Every byte is compared, so the time taken tells nothing of how much of a guess was right.
    unsigned difference = given.size() != expected.size();
    for (qsizetype i = 0; i < std::min(given.size(), expected.size()); ++i)
        difference |= unsigned(given[i] ^ expected[i]);
    if (difference != 0)
        return u"control request refused: wrong or missing token"_s;
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && origin != "http://" + request.header("host"))
        return u"control request refused: sent by another site's page"_s;
    return {};
}

void MonitorService::control(const HttpRequest& request, const HttpAnswer& answer) {
    // A refusal is logged through noteOnce under its reason text, with the page's Origin when one
    // was sent, and answered 403.
    if (const QString refusal = controlRefusal(request); !refusal.isEmpty()) {
        const QByteArray origin = request.header("origin");
        noteOnce(refusal, origin.isEmpty() ? request.peer.toString()
                                           : u"%1, page %2"_s.arg(request.peer.toString(), QString::fromUtf8(origin)));
        return answer.send(plainText(403, refusal));
    }
    MonitorGui::Control control;
    // The token has already passed here, so an unknown control path gets 404 rather than 403.
    if (request.path == u"/control/blank")
        control = MonitorGui::Control::Blank;
    else if (request.path == u"/control/clear")
        control = MonitorGui::Control::Clear;
    else if (request.path == u"/control/caption")
        control = MonitorGui::Control::Line;
    else
        return answer.send(plainText(404, u"no such control: blank, clear or caption"_s));
    // Answered once the display has done it.
    m_gui.askControl(control, QString::fromUtf8(request.body), request.peer.toString(),
                     [answer] { answer.send(plainText(200, u"done"_s)); });
}

// At most one status request is out at a time, and none is made while no waiter or page wants one.
// statusCame clears m_statusAsked again.
void MonitorService::askStatus() {
    if (m_statusAsked || (m_statusWaiters.empty() && m_pages.empty()))
        return;
    m_statusAsked = true;
    m_gui.askStatus([this](const QByteArray& status) { statusCame(status); });
}

void MonitorService::statusCame(const QByteArray& status) {
    m_statusAsked = false;
    // std::exchange empties the waiters before they are answered, so a waiter added meanwhile
    // waits for the next status. A page is sent the status only when its text differs from what it
    // was last sent.
    for (const HttpAnswer& answer : std::exchange(m_statusWaiters, {}))
        answer.send({200, "application/json", status, {{"Cache-Control", "no-store"}}});
    for (auto& [socket, page] : m_pages) {
        if (page.sentStatus != status) {
            page.sentStatus = status;
            socket->sendTextMessage(QString::fromUtf8(status));
        }
    }
}

// Each change gets its own version. A change is recorded only while a page is open: a page opened
// later has shownVersion 0 and is sent a whole frame anyway.
void MonitorService::pictureChanged(const QRect& area) {
    ++m_pictureVersion;
    if (!m_pages.empty()) {
        m_changes.push_back({m_pictureVersion, area});
        // A page that stalls keeps its changes: past a bound they are kept as one area, as large.
        if (m_changes.size() > MaxChanges) {
            QRect all;
            bool whole = false;
            for (const Change& change : m_changes) {
                whole = whole || !change.area.isValid();
                all |= change.area;
            }
            // Example: at the 65th change, the list becomes one change at the newest version. Its
            // area is the union of all of them, or invalid if any was whole, so a stalled page
            // later gets one part covering everything it missed.
            m_changes = {{m_pictureVersion, whole ? QRect() : all}};
        }
    }
    schedulePump();
}

void MonitorService::schedulePump() {
    // A fade paints a hundred times a second: one look a turn of the event loop is enough.
    if (m_pumpScheduled)
        return;
    m_pumpScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_pumpScheduled = false;
        pump();
    });
}

// Returns nullopt when the page needs a whole frame, either because it has no picture yet or
// because a change it has not seen, up to version, was whole. Otherwise returns the union of the
// unseen changes, which is empty when none was recorded.
std::optional<QRect> MonitorService::changedFor(const Page& page, quint64 version) const {
    if (page.shownVersion == 0)
        return std::nullopt;
    QRect changed;
    for (const Change& change : m_changes) {
        if (change.version <= page.shownVersion || change.version > version)
            continue;
        if (!change.area.isValid())
            return std::nullopt;
        changed |= change.area;
    }
    return changed;
}

void MonitorService::pump() {
    // Only one job runs at a time. encoded calls pump again, so waiting work follows as soon as
    // the job ends.
    if (m_jobUnderWay)
        return;
    if (!m_pictureWaiters.empty() && m_wholeVersion < m_pictureVersion)
        return startJob(QRect(), FrameEncoder::Format::Png);
    // One part serves every page that is ready: what changed for any of them.
    QRect wanted;
    bool whole = false;
    // A page still drawing, or already at the newest version, is left out. A page with no picture
    // or a different size makes the part whole.
    for (const auto& [socket, page] : m_pages) {
        if (!page.ready || page.shownVersion == m_pictureVersion)
            continue;
        const std::optional<QRect> changed = changedFor(page, m_pictureVersion);
        if (!changed || page.shownSize != m_size)
            whole = true;
        else
            wanted |= *changed;
    }
    if (!whole && wanted.isEmpty())
        return;
    // Example: a live frame started 30 ms ago leaves 50 ms of MinFrameMilliseconds (80), so the
    // delay timer calls pump then. The first live frame goes at once, since the timer has never
    // started.
    if (m_sinceLiveFrame.isValid() && m_sinceLiveFrame.elapsed() < MinFrameMilliseconds) {
        if (!m_frameDelay.isActive())
            m_frameDelay.start(int(MinFrameMilliseconds - m_sinceLiveFrame.elapsed()));
        return;
    }
    m_sinceLiveFrame.start();
    startJob(whole ? QRect() : wanted, FrameEncoder::Format::Runs);
}

void MonitorService::startJob(const QRect& area, FrameEncoder::Format format) {
    // The GUI thread draws and copies the part; the encoding is the encoder thread's. The picture
    // taken is at least as new as this version: what changes meanwhile is sent again later.
    m_jobUnderWay = true;
    const quint64 version = m_pictureVersion;
    // m_job is filled only when the GUI answers, so encoded uses the size and part the picture was
    // really taken with. m_size follows that answer, and a later ask with a different size is
    // taken whole.
    m_gui.askPicture(m_size, area, [this, version, format](QSize size, QRect part, const QImage& picture) {
        m_job = {version, size, part, format};
        m_size = size;
        m_encoder.encode(picture, format);
        // m_framesEncoded is atomic because WebMonitor::framesEncoded reads it from the GUI's
        // thread.
        ++m_framesEncoded;
    });
}

void MonitorService::encoded(const QByteArray& data) {
    m_jobUnderWay = false;
    // A PNG answers only the waiters whose version it reaches. A waiter that came after the job
    // began stays for the PNG job that the following pump starts.
    if (m_job.format == FrameEncoder::Format::Png) {
        m_wholeVersion = m_job.version;
        m_whole = data;
        std::erase_if(m_pictureWaiters, [this](const PictureWaiter& waiter) {
            if (waiter.version > m_wholeVersion)
                return false;
            waiter.answer.send(pictureReply(m_whole));
            return true;
        });
    } else {
        sendFrames(data);
    }
    pump();
}

void MonitorService::sendFrames(const QByteArray& runs) {
    // The header is 24 bytes: six little-endian 32-bit numbers. Example: a 1920x1080 picture with
    // a part at (100,50) of 200x40 gives 1920, 1080, 100, 50, 200, 40.
    const quint32 header[] = {quint32(m_job.size.width()), quint32(m_job.size.height()), quint32(m_job.area.x()),
                              quint32(m_job.area.y()),     quint32(m_job.area.width()),  quint32(m_job.area.height())};
    QByteArray frame(qsizetype(sizeof(header)), Qt::Uninitialized);
    for (std::size_t i = 0; i < std::size(header); ++i)
        qToLittleEndian(header[i], frame.data() + 4 * i);
    // Encoded once for every page it goes to.
    frame += runs;
    const bool whole = m_job.area == QRect(QPoint(0, 0), m_job.size);
    for (auto& [socket, page] : m_pages) {
        if (!page.ready || page.shownVersion >= m_job.version)
            continue;
        // A page gets the part when it holds all that changed for it, and it has the picture's size.
        const std::optional<QRect> changed = changedFor(page, m_job.version);
        // Example: a page at version 5, with changes 6 at (0,0,10,10) and 7 at (20,20,5,5), is
        // covered by the part (0,0,25,25). A page that is not covered stays ready, and pump makes
        // a part for it next.
        const bool covered =
            whole || (page.shownSize == m_job.size && changed && (changed->isEmpty() || m_job.area.contains(*changed)));
        if (!covered)
            continue;
        // ready stays false until the page says next, so a slow page skips frames rather than
        // queueing them.
        page.ready = false;
        page.shownVersion = m_job.version;
        page.shownSize = m_job.size;
        socket->sendBinaryMessage(frame);
    }
    // Changes every page has seen are no longer needed.
    quint64 oldest = m_pictureVersion;
    for (const auto& [socket, page] : m_pages)
        oldest = std::min(oldest, page.shownVersion);
    // A page with no picture yet (shownVersion 0) keeps every change. With no pages left, oldest
    // stays m_pictureVersion, and the list empties.
    std::erase_if(m_changes, [oldest](const Change& change) { return change.version <= oldest; });
}

void MonitorService::openPage(QWebSocket* socket) {
    // Only /live with a matching Origin is kept. Any other socket is aborted and deleted here,
    // since this receiver owns it.
    if (socket->requestUrl().path() != u"/live" || !sameOrigin(*socket)) {
        Q_EMIT logLine(u"web monitor: refused a live picture to %1 (page %2, origin \"%3\")"_s.arg(
            socket->peerAddress().toString(), socket->requestUrl().path(), socket->origin()));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A new page starts ready at shownVersion 0 with no status sent. The askStatus and pump below
    // therefore send it the status and a whole frame.
    Page& page = m_pages[socket];
    page.socket = socket;
    page.lastHeard.start();
    // A page says only "next" and "alive": nothing longer is kept.
    socket->setMaxAllowedIncomingMessageSize(MaxPageMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(MaxPageMessageBytes);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { pageSaid(socket, message); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { closePage(socket); });
    m_statusTimer.start();
    askStatus();
    pump();
}

void MonitorService::pageSaid(QWebSocket* socket, const QString& message) {
    // Any message from a known page counts as a sign of life; only "next" also marks it ready for
    // another frame.
    const auto found = m_pages.find(socket);
    if (found == m_pages.end())
        return;
    found->second.lastHeard.start();
    if (message == u"next") {
        found->second.ready = true;
        pump();
    }
}

void MonitorService::closePage(QWebSocket* socket) {
    // Because erase returns 0 for a socket already gone, closing one socket twice (by sweepPages
    // and by its disconnected signal) releases it only once.
    if (m_pages.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->deleteLater();
    if (m_pages.empty())
        m_statusTimer.stop();
}

void MonitorService::sweepPages() {
    // Silent sockets are collected first because closePage erases from m_pages, which the loop is
    // walking.
    std::vector<QWebSocket*> silent;
    for (auto& [socket, page] : m_pages) {
        if (page.lastHeard.elapsed() > SilentPageMilliseconds)
            silent.push_back(socket);
    }
    for (QWebSocket* socket : silent) {
        noteRefusal(HttpService::Refusal::Idle, socket->peerAddress().toString());
        socket->abort();
        closePage(socket);
    }
}

void MonitorService::noteRefusal(HttpService::Refusal refusal, const QString& peer) {
    noteOnce(RefusalText(refusal), peer);
}

void MonitorService::noteOnce(const QString& what, const QString& peer) {
    // The first of each kind is logged; a flood of them is counted and summed up once a minute.
    const auto [entry, first] = m_refusals.try_emplace(what, 0);
    if (first) {
        Q_EMIT logLine(u"web monitor: %1 (%2); more of these are counted, not logged one by one"_s.arg(what, peer));
        return;
    }
    // The first repeat starts the minute's timer. Example: repeats two to five give one line
    // saying 4 more, and the count then goes back to 0, so the next repeat starts a new timer. The
    // entry is never removed, so the first-of-its-kind line appears only once for the service's
    // life.
    if (entry->second++ == 0) {
        QTimer::singleShot(RefusalSummaryMilliseconds, this, [this, what] {
            Q_EMIT logLine(u"web monitor: %1: %2 more in the last minute"_s.arg(what).arg(m_refusals[what]));
            m_refusals[what] = 0;
        });
    }
}
