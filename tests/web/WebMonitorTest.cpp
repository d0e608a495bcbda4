/*
 * Tests the web monitor's HTTP answers (page, health, status, a PNG of the screen), its WebSocket
 * feed of frames at /live, its limits on connections, request size, idle clients and peers, and
 * its token-guarded control requests. FakeSource gives the monitor the picture and status a test
 * sets and counts the monitor's picture reads; tests report changes with pictureChanged. The
 * service runs on a thread of its own, so tests wait with qWaitFor, which turns this thread's
 * events, for signals and frames. LivePage acts as a page: it assembles frames with MonitorFrames
 * and sends "next" when ready for another.
 */
#include "web/WebMonitor.h"

#include "support/HttpProbe.h"
#include "support/MonitorFrames.h"
#include "web/FrameEncoder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers from what the test put in shown and state; picture() copies the requested area and
// counts each call.
class FakeSource : public MonitorSource {
public:
    QSize pictureSize() const override { return shown.size(); }
    QImage picture(const QRect& area) override {
        ++pictures;
        return shown.copy(area);
    }
    QJsonObject status() const override { return state; }

    QImage shown;
    // The status a test reads back unless it sets another.
    QJsonObject state{{u"DisplayWidth"_s, 640}};
    int pictures = 0;
};

// Opaque, 320 by 120, black with a yellow rectangle and a pixel of its own colour at the origin,
// which any shift or loss of the first pixel changes.
QImage opaquePicture() {
    QImage picture(320, 120, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.fillRect(20, 30, 200, 40, QColor(255, 255, 0));
    painter.fillRect(0, 0, 1, 1, QColor(1, 2, 3));
    return picture;
}

// A transparent window's picture: keyed-out pixels have no colour at all.
QImage keyedPicture() {
    // Premultiplied and filled transparent, so only the painted rectangle has any colour.
    QImage picture(200, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(10, 10, 100, 20, QColor(0, 200, 255));
    return picture;
}

// The monitor's service runs on a thread of its own: what it signals reaches a spy here through this
// thread's event queue, possibly after the client has seen its answer. Counts the signals once count
// of them came or five seconds passed (the caller's count tells which).
qsizetype signalsOnceCome(QSignalSpy& spy, qsizetype count) {
    // Waits for count signals or five seconds and returns how many had come; with a count of 0 it
    // returns at once with what had come by then.
    static_cast<void>(QTest::qWaitFor([&] { return spy.size() >= count; }, 5000));
    return spy.size();
}

bool samePixels(const QImage& a, const QImage& b) {
    // QImage equality also compares formats, so both are converted first: the same pixels in
    // RGB32, premultiplied ARGB or a decoded PNG then compare equal.
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Pixels that repeat and pixels that do not, runs across rows, and a picture of one pixel.
TEST(FrameRunsTest, UnpackToTheSamePixels) {
    // Colours from x and y so neighbours mostly differ, green repeats on every third column, and
    // alpha falls where (x + y) % 5 is 0: at (5, 0) it is 35, at (0, 0) it is 0.
    QImage noisy(37, 11, QImage::Format_ARGB32);
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y,
                           qRgba((x * 37 + y) % 256, x % 3 == 0 ? 9 : x, y * 19 % 256, (x + y) % 5 ? 255 : x * 7));
    }
    QImage single(1, 1, QImage::Format_RGB32);
    single.fill(QColor(1, 2, 3));
    for (const QImage& picture : {opaquePicture(), keyedPicture(), noisy, single}) {
        // EncodeRuns packs the pixels; unpackRuns restores them with the size given separately.
        const QImage unpacked = MonitorFrames::unpackRuns(EncodeRuns(picture), picture.size());
        // The widths 320, 200, 37 and 1 tell which picture failed.
        EXPECT_TRUE(samePixels(unpacked, picture)) << picture.width();
    }
    // A flat picture is a few bytes.
    EXPECT_LT(EncodeRuns(opaquePicture()).size(), 200);
}

// Each test gets a new monitor on a free loopback port over its own fake source.
class WebMonitorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(monitor.listen(QHostAddress::LocalHost, 0)); }

    FakeSource source;
    // Declared after source, so it is built after it and destroyed before it.
    WebMonitor monitor{source};
};

TEST_F(WebMonitorTest, PageHealthAndStatusAnswerGet) {
    const HttpResponse page = HttpGet(monitor.port(), "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.head.contains("Content-Type: text/html"));
    EXPECT_TRUE(page.body.contains("<html") || page.body.contains("<!DOCTYPE"));
    // No cross-origin access is granted to the page.
    EXPECT_FALSE(page.head.contains("Access-Control-Allow-Origin"));

    const HttpResponse health = HttpGet(monitor.port(), "/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");

    // The status is read from the source at request time, so this state is what the next reply
    // holds.
    source.state = {{u"DisplayWidth"_s, 1920}, {u"queueLength"_s, 3}};
    const HttpResponse status = HttpGet(monitor.port(), "/status.json");
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(status.body).object(), source.state);
}

TEST_F(WebMonitorTest, UnknownPathsAndOtherMethodsAreRefused) {
    // Any path outside the served ones is 404.
    EXPECT_EQ(HttpGet(monitor.port(), "/etc/passwd").status, 404);
    // A served path with another method is 405, not 404; the POST carries Content-Length 0 as it
    // has no body.
    EXPECT_EQ(HttpExchange(monitor.port(), "POST /status.json HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n").status,
              405);
    EXPECT_EQ(HttpExchange(monitor.port(), "DELETE /screen.png HTTP/1.1\r\nHost: x\r\n\r\n").status, 405);
}

TEST_F(WebMonitorTest, ScreenPngHoldsTheShownPixels) {
    for (const QImage& picture : {opaquePicture(), keyedPicture()}) {
        source.shown = picture;
        // Reports the new picture without an area.
        monitor.pictureChanged();
        const HttpResponse response = HttpGet(monitor.port(), "/screen.png");
        ASSERT_EQ(response.status, 200);
        EXPECT_TRUE(response.head.contains("Content-Type: image/png"));
        const QImage received = QImage::fromData(response.body, "PNG");
        // The format on failure tells which decoding differed.
        EXPECT_TRUE(samePixels(received, picture)) << received.format();
    }
}

TEST_F(WebMonitorTest, NothingIsEncodedWhileNobodyAsks) {
    source.shown = opaquePicture();
    // Twenty changes with no client asking: the picture is never read and nothing is encoded.
    for (int i = 0; i < 20; ++i)
        monitor.pictureChanged();
    // Lets events run, so work the changes started would show in the counts.
    QTest::qWait(50);
    EXPECT_EQ(source.pictures, 0);
    EXPECT_EQ(monitor.framesEncoded(), 0u);
    HttpGet(monitor.port(), "/screen.png");
    // One request: one read and one encoding.
    EXPECT_EQ(monitor.framesEncoded(), 1u);
    // The same picture again is not encoded again.
    HttpGet(monitor.port(), "/screen.png");
    // The second request reuses the encoding, as no change came between them.
    EXPECT_EQ(monitor.framesEncoded(), 1u);
}

// One request with the socket's blocking calls, for a thread with no event loop of its own.
HttpResponse blockingGet(quint16 port, const QByteArray& path) {
    // Blocking calls work without this thread's event loop, which the hang test keeps still.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    HttpResponse response;
    if (!socket.waitForConnected(10000))
        return response;
    // Connection: close makes the server end the connection, which ends the read loop.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    // Reads until the peer closes or 30 s pass without data; the read after it takes what came
    // with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        received += socket.readAll();
    received += socket.readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return response;
    response.head = received.first(end);
    response.body = received.sliced(end + 4);
    // The status is the three digits after "HTTP/1.1 ": in "HTTP/1.1 503 ...", offset 9 gives 503.
    response.status = response.head.mid(9, 3).toInt();
    return response;
}

TEST_F(WebMonitorTest, HealthSaysWhenTheGuiThreadHangsAndTheStatusWaitsForIt) {
    // This thread is the monitor's GUI thread. While it sleeps without taking events, another thread
    // asks for /health until it is refused, then for the status, which only this thread can give.
    std::atomic<bool> refused = false;
    std::atomic<bool> done = false;
    HttpResponse unhealthy;
    HttpResponse status;
    // Only this thread makes requests while the test thread sleeps; the atomics carry its progress
    // across.
    std::thread asker([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // Polls every 50 ms, for up to 30 s, until health is refused.
            unhealthy = blockingGet(monitor.port(), "/health");
            if (unhealthy.status != 200)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        refused = true;
        // Only the GUI thread can give the status, so this answer comes once the test thread takes
        // events again.
        status = blockingGet(monitor.port(), "/status.json");
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    // Sleeping without taking events is what makes the monitor see its GUI thread as hung.
    while (!refused && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Taking events again: the status comes, and the monitor is healthy once more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 40000));
    // Joined only after done, so the responses are complete before they are read.
    asker.join();
    EXPECT_EQ(unhealthy.status, 503);
    EXPECT_TRUE(unhealthy.body.startsWith("the display's GUI thread has not answered for "))
        << unhealthy.body.constData();
    // The refusal is a single line.
    EXPECT_EQ(unhealthy.body.count('\n'), 1);
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(status.body).object(), source.state);
    // Health turns back to 200 once this thread takes events again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return HttpGet(monitor.port(), "/health").status == 200; }, 10000));
}

// One page on the live feed: frames go into a MonitorFrames, status messages into statuses, and
// closed marks a disconnect.
struct LivePage {
    QWebSocket socket;
    MonitorFrames frames;
    std::vector<QJsonObject> statuses;
    bool closed = false;

    LivePage() {
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& frame) { EXPECT_TRUE(frames.add(frame)); });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            statuses.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
        });
    }
    // Without an origin no Origin header is sent.
    bool open(quint16 port, const QString& origin = {}) {
        QNetworkRequest request(QUrl(u"ws://127.0.0.1:%1/live"_s.arg(port)));
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin.toUtf8());
        socket.open(request);
        // True only when connected and not closed by the time the wait ends; a refused page closes
        // and gives false.
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, 5000) &&
               !closed;
    }
};

TEST_F(WebMonitorTest, LivePageGetsOnlyTheNewestFrameWhenReady) {
    source.shown = opaquePicture();
    LivePage page;
    // The page's origin is the monitor's own host and port.
    ASSERT_TRUE(page.open(monitor.port(), u"http://127.0.0.1:%1"_s.arg(monitor.port())));
    // On opening, the page gets one whole frame and the status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.frames.count == 1 && !page.statuses.empty(); }, 5000));
    EXPECT_TRUE(samePixels(page.frames.picture, source.shown));
    EXPECT_EQ(page.frames.lastPart, source.shown.rect());
    EXPECT_EQ(page.statuses.front(), source.state);

    // The page has not said it drew the frame: changes wait, and are not queued for it.
    for (int change = 0; change < 5; ++change) {
        source.shown.setPixel(0, 0, qRgb(change, 0, 0));
        // Each change covers one pixel and waits, as the page has not asked for more.
        monitor.pictureChanged(QRect(0, 0, 1, 1));
        QTest::qWait(20);
    }
    EXPECT_EQ(page.frames.count, 1);
    // "next" says the frame was drawn; the monitor then sends one frame with the newest pixels,
    // not the five changes.
    page.socket.sendTextMessage(u"next"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.frames.count == 2; }, 5000));
    EXPECT_TRUE(samePixels(page.frames.picture, source.shown));
    QTest::qWait(50);
    // Nothing more follows: the changes were merged, not queued.
    EXPECT_EQ(page.frames.count, 2);
}

TEST_F(WebMonitorTest, FramesOfAnEffectComeNoFasterThanTheFrameRateCap) {
    // Two pages that are always ready, and a picture that changes at every turn of the event loop
    // as an effect's steps do: every frame made serves both pages, at most once a frame interval.
    source.shown = opaquePicture();
    LivePage first;
    LivePage second;
    for (LivePage* page : {&first, &second}) {
        // Each page asks for the next frame as soon as one arrives.
        QObject::connect(&page->socket, &QWebSocket::binaryMessageReceived,
                         [page] { page->socket.sendTextMessage(u"next"_s); });
        ASSERT_TRUE(page->open(monitor.port()));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.count == 1 && second.frames.count == 1; }, 5000));
    constexpr int Frames = 5;
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each check of the condition changes a pixel along row 0, so the picture changes at
            // every turn of the wait's event loop.
            source.shown.setPixel(step % source.shown.width(), 0, qRgb(step % 256, 0, 0));
            monitor.pictureChanged(QRect(step % source.shown.width(), 0, 1, 1));
            ++step;
            return first.frames.count > Frames && second.frames.count > Frames;
        },
        10000));
    // Frames more: the first of them may go at once, each later one a frame interval after the last.
    EXPECT_GE(clock.elapsed(), (Frames - 1) * WebMonitor::MinFrameMilliseconds);
    // Frames served both pages at once.
    EXPECT_LT(monitor.framesEncoded(), quint64(first.frames.count + second.frames.count));
}

TEST_F(WebMonitorTest, OnlyWhatChangedIsSentAndThePagesPictureStaysWhole) {
    // The second page opens only after the first has its first frame, so each starts from a whole
    // picture.
    source.shown = opaquePicture();
    LivePage first;
    LivePage second;
    ASSERT_TRUE(first.open(monitor.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.count == 1; }, 5000));
    ASSERT_TRUE(second.open(monitor.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.frames.count == 1; }, 5000));

    // The first page keeps up; the second one draws its frames late, and gets what changed since.
    const auto paint = [&](const QRect& area, QColor colour) {
        QPainter(&source.shown).fillRect(area, colour);
        monitor.pictureChanged(area);
    };
    // Asked before the paint, so the frame can go as soon as the change is reported.
    first.socket.sendTextMessage(u"next"_s);
    paint(QRect(10, 10, 30, 20), Qt::red);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.count == 2; }, 5000));
    // Only the changed rectangle is sent.
    EXPECT_EQ(first.frames.lastPart, QRect(10, 10, 30, 20));
    first.socket.sendTextMessage(u"next"_s);
    paint(QRect(200, 50, 10, 10), Qt::green);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.count == 3; }, 5000));
    EXPECT_EQ(first.frames.lastPart, QRect(200, 50, 10, 10));

    // The second page asks after both changes; one part holds both, so their bounding rectangle,
    // 200 by 50 from (10, 10), would pass.
    second.socket.sendTextMessage(u"next"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.frames.count == 2; }, 5000));
    EXPECT_TRUE(second.frames.lastPart.contains(QRect(10, 10, 30, 20)));
    EXPECT_TRUE(second.frames.lastPart.contains(QRect(200, 50, 10, 10)));
    // The parts each page received add up to the whole current picture.
    for (const LivePage* page : {&first, &second})
        EXPECT_TRUE(samePixels(page->frames.picture, source.shown));

    // A new size comes whole.
    first.socket.sendTextMessage(u"next"_s);
    // A picture of another size with a 5 by 5 change area still comes whole.
    source.shown = keyedPicture();
    monitor.pictureChanged(QRect(0, 0, 5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.frames.count == 4; }, 5000));
    EXPECT_EQ(first.frames.lastPart, source.shown.rect());
    EXPECT_TRUE(samePixels(first.frames.picture, source.shown));
}

TEST_F(WebMonitorTest, APageThatSaysTooMuchIsClosed) {
    source.shown = opaquePicture();
    LivePage page;
    ASSERT_TRUE(page.open(monitor.port()));
    // Each 'x' is one UTF-8 byte, so the message is four times the cap.
    page.socket.sendTextMessage(QString(int(WebMonitor::MaxPageMessageBytes) * 4, u'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.closed; }, 5000));
}

TEST_F(WebMonitorTest, AnotherSitesPageMayNotWatch) {
    // Created before the page opens, so the refusal's log line is caught.
    QSignalSpy lines(&monitor, &WebMonitor::logLine);
    source.shown = opaquePicture();
    LivePage page;
    // Another site's origin: the page is closed, gets no frame, and one line is logged.
    EXPECT_FALSE(page.open(monitor.port(), u"http://elsewhere.example"_s));
    EXPECT_TRUE(page.closed);
    EXPECT_EQ(page.frames.count, 0);
    EXPECT_EQ(signalsOnceCome(lines, 1), 1);
}

class WebMonitorLimitsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(monitor.listen(QHostAddress::LocalHost, 0)); }

    FakeSource source;
    // Four connections, 300 ms of idleness and 4096 bytes of request at most.
    WebMonitor monitor{source, HttpLimits{.maxConnections = 4, .idleMilliseconds = 300, .maxRequestBytes = 4096}};
    // Built after the monitor it watches and destroyed before it.
    QSignalSpy lines{&monitor, &WebMonitor::logLine};
};

// Reading away whatever came lets the socket see the peer's close; five seconds at most.
bool closedByPeer(QTcpSocket& socket) {
    return QTest::qWaitFor(
        [&] {
            socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
}

TEST_F(WebMonitorLimitsTest, ConnectionsBeyondTheCapAreClosedAndLoggedOnce) {
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // The system completes each connection; the monitor's cap applies once it takes them.
    for (int i = 0; i < 10; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, monitor.port());
        ASSERT_TRUE(held.back()->waitForConnected(5000));
    }
    // Indexes 4 to 9, the six beyond the cap, are closed, and their refusals are logged as one
    // line.
    for (int i = 4; i < 10; ++i)
        EXPECT_TRUE(closedByPeer(*held[i])) << i;
    EXPECT_EQ(held[0]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(signalsOnceCome(lines, 1), 1);
    EXPECT_TRUE(lines.front().front().toString().contains(u"too many connections"));
}

TEST_F(WebMonitorLimitsTest, OnlyAllowedPeersAreServed) {
    QSignalSpy refused(&monitor, &WebMonitor::peerRefused);
    monitor.setAllowedPeers(AllowedPeers::parse(u"10.0.0.0/8, ::1").peers);
    QTcpSocket outsider;
    outsider.connectToHost(QHostAddress::LocalHost, monitor.port());
    ASSERT_TRUE(outsider.waitForConnected(5000));
    outsider.write("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(closedByPeer(outsider));
    ASSERT_EQ(signalsOnceCome(refused, 1), 1);
    // The refusal signal carries the peer's address.
    EXPECT_EQ(refused.front().front().value<QHostAddress>(), QHostAddress(QHostAddress::LocalHost));

    // The replaced list applies to the next connection.
    monitor.setAllowedPeers(AllowedPeers::parse(u"127.0.0.0/8").peers);
    EXPECT_EQ(HttpGet(monitor.port(), "/health").status, 200);
}

TEST_F(WebMonitorLimitsTest, HugeRequestsAndIdleClientsAreClosed) {
    QTcpSocket huge;
    huge.connectToHost(QHostAddress::LocalHost, monitor.port());
    ASSERT_TRUE(huge.waitForConnected(5000));
    // A 64 KiB header with no end of head goes far past the 4096-byte limit.
    huge.write("GET / HTTP/1.1\r\nHost: x\r\nX-Fill: " + QByteArray(64 * 1024, 'a'));
    EXPECT_TRUE(closedByPeer(huge));

    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, monitor.port());
    ASSERT_TRUE(idle.waitForConnected(5000));
    // A request line left unfinished: the client goes silent and is closed after the idle time.
    idle.write("GET / HTT");
    EXPECT_TRUE(closedByPeer(idle));
    // The service still answers.
    EXPECT_EQ(HttpGet(monitor.port(), "/health").status, 200);
    // One line for each of the two closures.
    EXPECT_EQ(signalsOnceCome(lines, 2), 2);
}

} // namespace

namespace {

// Records each control it is asked for as a line of text, so a case can compare what was done.
struct FakeControl : MonitorControl {
    void blank() override { done.append(u"blank"_s); }
    void clear() override { done.append(u"clear"_s); }
    void showLine(const QString& line) override { done.append(u"line "_s + line); }
    QStringList done;
};

struct ControlCase {
    const char* name;
    // Empty means no token is configured, which refuses even an empty Bearer.
    const char* token; // configured; empty: none
    const char* request;
    int status;
    // Empty means the display must be asked to do nothing.
    const char* done; // what the display was asked to do; empty: nothing
};

// %1 is the monitor's "127.0.0.1:port".
const ControlCase ControlCases[] = {
    {"NoTokenConfigured", "", "POST /control/blank HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer \r\n", 403, ""},
    {"NoTokenSent", "s3cret", "POST /control/blank HTTP/1.1\r\nHost: %1\r\n", 403, ""},
    {"WrongToken", "s3cret", "POST /control/blank HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3creT\r\n", 403, ""},
    {"LongerToken", "s3cret", "POST /control/blank HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3cret1\r\n", 403, ""},
    {"ProgramWithToken", "s3cret", "POST /control/blank HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3cret\r\n", 200,
     "blank"},
    {"OwnPageWithToken", "s3cret",
     "POST /control/clear HTTP/1.1\r\nHost: %1\r\nOrigin: http://%1\r\nAuthorization: Bearer s3cret\r\n", 200, "clear"},
    {"OtherSitesPageWithToken", "s3cret",
     "POST /control/clear HTTP/1.1\r\nHost: %1\r\nOrigin: http://elsewhere.example\r\nAuthorization: Bearer "
     "s3cret\r\n",
     403, ""},
    {"Line", "s3cret",
     "POST /control/caption HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3cret\r\nContent-Length: 11\r\n\r\n"
     "Act 2 \xc3\xa9t\xc3\xa9",
     200, "line Act 2 été"},
    {"GetChangesNothing", "s3cret", "GET /control/blank HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3cret\r\n", 405,
     ""},
    {"UnknownControl", "s3cret", "POST /control/reboot HTTP/1.1\r\nHost: %1\r\nAuthorization: Bearer s3cret\r\n", 404,
     ""},
};

// Uses WebMonitorTest's monitor and source, with a case for each test.
class WebControlTest : public WebMonitorTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(WebControlTest, ChangesOnlyWithTheTokenFromTheMonitorsOwnPage) {
    const ControlCase& test = GetParam();
    FakeControl control;
    // The token is set with the control, before any request.
    monitor.setControl(&control, QString::fromUtf8(test.token));
    QSignalSpy lines(&monitor, &WebMonitor::logLine);
    QByteArray request = QString::fromUtf8(test.request).arg(u"127.0.0.1:%1"_s.arg(monitor.port())).toUtf8();
    // A request with no body gets Content-Length 0 and the blank line that ends its head; the
    // "Line" case has its own 11-byte body, "Act 2 " and été in UTF-8.
    if (!request.contains("\r\n\r\n"))
        request += "Content-Length: 0\r\n\r\n";
    // Sent twice, to show a refusal and an action repeat the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HttpResponse response = HttpExchange(monitor.port(), request);
        EXPECT_EQ(response.status, test.status);
        EXPECT_FALSE(response.head.contains("Access-Control-Allow-Origin"));
    }
    const QString done = QString::fromUtf8(test.done);
    // An allowed control is done twice, once for each request; a refused one never.
    const QStringList expected = done.isEmpty() ? QStringList() : QStringList{done, done};
    EXPECT_EQ(control.done, expected);
    // A refusal is logged once however often it comes; what is done, every time.
    const qsizetype logged = test.status == 403 ? 1 : test.status == 200 ? 2 : 0;
    // With 0 expected the wait ends at once and the count is what had come by then.
    EXPECT_EQ(signalsOnceCome(lines, logged), logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebControlTest, testing::ValuesIn(ControlCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
