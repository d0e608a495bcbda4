/*
 * Tests the display's web monitor. It opens a web port only when the command line or the stored
 * settings ask for one, and a command-line value beats the stored one. Its status JSON holds the
 * display's values with numbers as numbers, and its PNG matches the window's painted picture.
 * Control requests change the caption only when a web token is set. RunningDisplay starts a
 * display with an event log attached and a private settings file. onAFreeWebPort retries on new
 * ports, because a port seen free can be taken before the display listens on it.
 */
#include "app/composition/DisplayApplication.h"
#include "app/configuration/StoredSettings.h"
#include "app/eventlog/EventLog.h"
#include "support/CaptionDocumentBuilder.h"
#include "support/HttpProbe.h"
#include "support/NetFakes.h"
#include "support/StartConfigurations.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A port free a moment ago: the web port has no "any free port" value (0 is off).
quint16 freePort() {
    // The probe stops listening when it goes out of scope, so the port is only known to have been
    // free at that moment; nothing reserves it.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::AnyIPv4, 0));
    return probe.serverPort();
}

struct RunningDisplay {
    QTemporaryDir directory;
    EventLog log{-1};
    std::unique_ptr<DisplayApplication> display;

    RunningDisplay(const QStringList& switches, std::optional<int> storedWebPort) {
        const QString store = directory.filePath(u"store.conf"_s);
        // Written to the INI store before the display is built, so the start below finds it among
        // the stored settings.
        if (storedWebPort)
            QSettings(store, QSettings::IniFormat).setValue(StoredSettings::WebPort, *storedWebPort);
        display = std::make_unique<DisplayApplication>(
            ConfigurationFor(QStringList{u"veltrinox-lcd"_s, u"/port"_s, u"0"_s, u"/capport"_s, u"0"_s} + switches,
                             store),
            std::make_unique<SettingsStore>(store), DisplayQueries{.adapters = noAdapters});
        // Attached before start so that start's own lines, such as the running and web port lines,
        // reach the log.
        display->setEventLog(log);
        EXPECT_TRUE(display->start());
        // One pass of the event loop after start, before tests read the log or query the web port.
        QCoreApplication::processEvents();
    }
    // Joins the recent lines, so the text is found anywhere in them, even across a line break.
    bool logged(const QString& text) const { return log.recentLines().join(u'\n').contains(text); }
};

// A port free a moment ago lies in the range connections take their own ports from, and another
// test's connection may take it before the display listens on it. A display whose web monitor could
// not listen there is started again on another port: start makes one for the port it is given.
template <typename Start> std::unique_ptr<RunningDisplay> onAFreeWebPort(Start start) {
    // After the fifth attempt the last display is returned whatever its web port, and the caller's
    // port check then fails.
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        const quint16 port = freePort();
        std::unique_ptr<RunningDisplay> running = start(port);
        if (running->display->webPort() == port || attempt == Attempts)
            return running;
    }
}

// Each attempt builds a new display, with /webport set to that attempt's port ahead of the
// caller's switches.
std::unique_ptr<RunningDisplay> withWebMonitor(const QStringList& switches = {}) {
    return onAFreeWebPort([&](quint16 port) {
        return std::make_unique<RunningDisplay>(QStringList{u"/webport"_s, QString::number(port)} + switches,
                                                std::nullopt);
    });
}

struct PortCase {
    const char* name;
    std::optional<int> stored; // -1: a free port
    QString commandLine;       // "free": a free port; empty: no switch
    bool on;
    const char* logged;
};

// The logged text checks the reason for each outcome; off cases expect only the running line, and
// bad values expect the report naming the rejected text.
const PortCase PortCases[] = {
    {"OffWithoutEither", std::nullopt, {}, false, "running:"},
    {"StoredPortOpens", -1, {}, true, "web monitor listening on port"},
    {"StoredZeroIsOff", 0, {}, false, "running:"},
    {"SwitchOpens", std::nullopt, u"free"_s, true, "web monitor listening on port"},
    {"SwitchZeroWinsOverTheStore", -1, u"0"_s, false, "running:"},
    {"SwitchThatIsNoPortIsReported", std::nullopt, u"http"_s, false, "the web port \"http\" is no port number"},
    {"StoredNumberThatIsNoPortIsReported", 70000, {}, false, "the web port \"70000\" is no port number"},
};

class WebPortTest : public testing::TestWithParam<PortCase> {};

TEST_P(WebPortTest, OpensOnlyWhenAsked) {
    const PortCase& test = GetParam();
    quint16 port = 0;
    // Records each attempt's port, so after retries the check below compares against the port of
    // the display actually returned.
    const auto start = [&](quint16 free) {
        port = free;
        QStringList switches;
        if (!test.commandLine.isEmpty())
            switches << u"/webport"_s << (test.commandLine == u"free" ? QString::number(port) : test.commandLine);
        // A stored -1 becomes this attempt's port; 70000 is kept as it is, to be rejected as no
        // port number.
        const std::optional<int> stored = test.stored == -1 ? std::optional<int>(port) : test.stored;
        return std::make_unique<RunningDisplay>(switches, stored);
    };
    // Only cases that should open retry on a new port; an off case starts once, and the free port
    // matters there only where the store holds it but a 0 switch wins.
    const std::unique_ptr<RunningDisplay> running = test.on ? onAFreeWebPort(start) : start(freePort());
    EXPECT_EQ(running->display->webPort(), test.on ? port : 0);
    EXPECT_TRUE(running->logged(QString::fromUtf8(test.logged)))
        << running->log.recentLines().join(u'\n').toStdString();
    if (test.on) {
        EXPECT_EQ(HttpGet(port, "/health").status, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebPortTest, testing::ValuesIn(PortCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DisplayMonitorTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so the display is started before the reference
    // and the port are read from it.
    std::unique_ptr<RunningDisplay> running = withWebMonitor();
    DisplayApplication& display = *running->display;
    quint16 port = display.webPort();
};

TEST_F(DisplayMonitorTest, StatusTellsWhatTheStatusQueryTellsAndMore) {
    ASSERT_NE(port, 0);
    QTcpSocket controller;
    controller.connectToHost(QHostAddress::LocalHost, display.listeningFeedPort());
    ASSERT_TRUE(controller.waitForConnected(5000));
    const QString document = CaptionDocumentBuilder().english(u"Act one"_s).cue(u"12"_s).xml();
    // Sends the document's raw UTF-16 code units in host byte order: size() counts 16-bit units,
    // two bytes each.
    controller.write(reinterpret_cast<const char*>(document.utf16()), document.size() * 2);
    // The status is fetched only after the cue has been applied, so the caption and log members
    // reflect this document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.window().presenter().records().current.Cue == u"12"; }, 5000));

    const HttpResponse response = HttpGet(port, "/status.json");
    ASSERT_EQ(response.status, 200);
    const QJsonObject status = QJsonDocument::fromJson(response.body).object();
    const QSize size = display.window().presenter().displaySize();
    EXPECT_EQ(status[u"DisplayWidth"_s].toInt(), size.width());
    EXPECT_EQ(status[u"DisplayHeight"_s].toInt(), size.height());
    EXPECT_EQ(status[u"DisplayFontName"_s].toString(), display.window().presenter().displayFont().name);
    EXPECT_EQ(status[u"DisplayLines"_s].toInt(), display.displaySettings().NumberOfLines());
    EXPECT_TRUE(status[u"DisplayFontColor"_s].isString());
    EXPECT_EQ(status[u"windowWidth"_s].toInt(), display.window().deviceSize().width());
    EXPECT_EQ(status[u"fullScreen"_s].toBool(), false);
    EXPECT_EQ(status[u"transparent"_s].toBool(), false);
    EXPECT_EQ(status[u"queueLength"_s].toInt(), 0);
    const QJsonArray controllers = status[u"controllers"_s].toArray();
    ASSERT_EQ(controllers.size(), 1);
    EXPECT_EQ(controllers[0][u"port"_s].toString(), u"feed");
    // The peer is the loopback address and the controller socket's own local port.
    EXPECT_EQ(controllers[0][u"peer"_s].toString(), u"127.0.0.1:%1"_s.arg(controller.localPort()));
    EXPECT_EQ(status[u"caption"_s][u"cue"_s].toString(), u"12");
    EXPECT_EQ(status[u"caption"_s][u"text"_s].toString(), u"Act one");
    const QJsonArray log = status[u"log"_s].toArray();
    EXPECT_GT(log.size(), 0);
    EXPECT_LE(log.size(), EventLog::RecentLines);
    // Either the text or the cue is accepted, since the check needs only that the newest line
    // concerns this document.
    EXPECT_TRUE(log.last().toString().contains(u"Act one") || log.last().toString().contains(u"12"))
        << log.last().toString().toStdString();
}

// The status's JSON is made from its values, not read back from the reply's text: every member has
// the reply's value, sizes and counts as numbers, the font name and colours as text even where they
// read as numbers.
TEST(StatusJsonTest, HoldsTheReplysValuesWithTheirKinds) {
    // The values map to the JSON keys in the order of the expected object below; the font name
    // "1942" reads as a number but must stay text.
    const DisplayStatus status{1920, 540, u"1942"_s, 0x00FFFF, 0x00FF8000, 34, 2};
    const QJsonObject json = StatusJson(status);
    EXPECT_EQ(json, (QJsonObject{{u"DisplayWidth"_s, 1920},
                                 {u"DisplayHeight"_s, 540},
                                 {u"DisplayFontName"_s, u"1942"_s},
                                 {u"DisplayFontColor"_s, u"clYellow"_s},
                                 {u"DisplayBrushColor"_s, u"$00FF8000"_s},
                                 {u"DisplayFontSize"_s, 34},
                                 {u"DisplayLines"_s, 2}}));
    // Each "key=value" line of the reply text is compared with the JSON member of that key. Lines
    // without '=' are skipped, the last character of each line is dropped before comparing, and
    // numbers are printed through toInt.
    for (const QByteArray& line : ReplyString(status).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QJsonValue value = json[QString::fromLatin1(line.first(equals))];
        const QString text = value.isDouble() ? QString::number(value.toInt()) : value.toString();
        EXPECT_EQ(text, QString::fromLatin1(line.sliced(equals + 1).chopped(1))) << line.toStdString();
    }
}

TEST_F(DisplayMonitorTest, ScreenPngIsWhatTheWindowPaints) {
    ASSERT_NE(port, 0);
    display.window().presenter().enqueue(CaptionDocumentBuilder().english(u"Mirror"_s).xml());
    display.window().presenter().ShowSurtitle();
    // Waits for the entry effect to finish, so the grab and the served image come from the same
    // still picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !display.window().presenter().effectRunning(); }, 5000));
    // Both pictures are converted to RGB32, so the comparison sees pixels and not a difference of
    // formats.
    const QImage painted = display.window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const HttpResponse response = HttpGet(port, "/screen.png");
    ASSERT_EQ(response.status, 200);
    const QImage served = QImage::fromData(response.body, "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(served.size(), display.window().deviceSize());
    EXPECT_EQ(served, painted);
    EXPECT_EQ(served, display.window().shownPicture().convertToFormat(QImage::Format_RGB32));
    // A part is the same pixels as the whole picture has there.
    const QRect part(5, 3, 140, 20);
    EXPECT_EQ(display.window().shownPicture(part), display.window().shownPicture().copy(part));
}

// Every pixel of the picture is one colour.
bool plain(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixel(x, y) != rgb.pixel(0, 0))
                return false;
        }
    }
    return true;
}

TEST(DisplayMonitorControlTest, WithTheTokenBlankBlanksAndALineIsShown) {
    const std::unique_ptr<RunningDisplay> running = withWebMonitor({u"/webtoken"_s, u"s3cret"_s});
    DisplayApplication& display = *running->display;
    EXPECT_TRUE(running->logged(u"control with the web token"_s));
    // Writes a raw HTTP/1.1 POST with the bearer token and a Content-Length equal to the body's
    // size, and returns only the status.
    const auto post = [&](const QByteArray& path, const QByteArray& body) {
        return HttpExchange(display.webPort(), "POST " + path +
                                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                   "Authorization: Bearer s3cret\r\nContent-Length: " +
                                                   QByteArray::number(body.size()) + "\r\n\r\n" + body)
            .status;
    };
    // Waits up to ten seconds until the queue is empty and no effect is running, so the checks
    // read the settled picture.
    const auto settled = [&] {
        return QTest::qWaitFor(
            [&] {
                return display.window().presenter().queuedDocuments() == 0 &&
                       !display.window().presenter().effectRunning();
            },
            10000);
    };
    ASSERT_EQ(post("/control/caption", "From the booth"), 200);
    ASSERT_TRUE(settled());
    EXPECT_EQ(display.window().presenter().records().current.Caption[0].Text, u"From the booth");
    // A picture of more than one colour shows that the text was drawn.
    EXPECT_FALSE(plain(display.window().shownPicture()));

    ASSERT_EQ(post("/control/blank", {}), 200);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(plain(display.window().shownPicture()));
    EXPECT_TRUE(running->logged(u"\"Blank\" from"_s));
}

TEST(DisplayMonitorControlTest, WithoutATokenNothingChanges) {
    const std::unique_ptr<RunningDisplay> running = withWebMonitor();
    DisplayApplication& display = *running->display;
    EXPECT_TRUE(running->logged(u"control off: no web token"_s));
    // No Authorization header is sent; Content-Length 5 matches the body "Hello".
    const HttpResponse response = HttpExchange(display.webPort(), "POST /control/caption HTTP/1.1\r\nHost: x\r\n"
                                                                  "Content-Length: 5\r\n\r\nHello");
    EXPECT_EQ(response.status, 403);
    // A short wait gives a wrongly accepted caption time to appear before the empty caption is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(display.window().presenter().records().current.Caption[0].Text, QString());
    EXPECT_TRUE(running->logged(u"no web token is configured"_s));
}

} // namespace
