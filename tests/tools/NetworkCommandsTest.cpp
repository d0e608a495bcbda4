/*
 * Runs the caption tool as a separate process against feed and control listeners in this process
 * on loopback, and checks what arrives, what the tool prints and its exit code. Each listener
 * binds port 0 so the system picks a free port, which the tool is given with --port. What the tool
 * sent may still wait in this process's sockets after it ends, so tests that count arrivals turn
 * the event loop until they show or a deadline passes. The send tests time the connection's close
 * from the last document received.
 */
#include "ToolProcess.h"
#include "net/ControlListener.h"
#include "net/FeedListener.h"
#include "support/CaptionDocumentBuilder.h"
#include "support/ControlFakes.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sent first in every pair, so the second document of a test is the one whose presentation time
// decides how long the tool stays connected.
const QString Document = CaptionDocumentBuilder().english(u"\u266A A"_s).xml();

// Two documents, each ended by a newline on the tool's standard input; both must reach the
// listener unchanged and in order.
TEST(SendCommandTest, SendsDocumentsAndWaitsForEachOk) {
    FeedListener feed;
    ASSERT_TRUE(feed.listen(0, QHostAddress::LocalHost));
    QStringList received;
    QObject::connect(&feed, &FeedListener::documentReceived,
                     [&](const QString& document) { received.append(document); });
    const ToolRun result =
        runTool({u"send"_s, u"--port"_s, QString::number(feed.port())}, (Document + u'\n' + Document + u'\n').toUtf8());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(received, (QStringList{Document, Document}));
}

// Sends two documents and reports how long after the last "OK" the tool closed its connection.
struct SendRun {
    // Exit code and output of the tool once it has ended.
    ToolRun tool;
    // Stays -1 when no close was seen before the deadline, which the lower bounds of the tests
    // then catch.
    qint64 openAfterLastDocument = -1;
};

// The listener lives only for this call; the connection signals are handled while runTool and the
// loop below turn events.
SendRun sendTwo(const QString& second, const QStringList& options = {}) {
    FeedListener feed;
    EXPECT_TRUE(feed.listen(0, QHostAddress::LocalHost));
    QElapsedTimer sinceLast;
    SendRun run;
    // start() also restarts a running timer, so the time is always counted from the last document
    // received.
    QObject::connect(&feed, &FeedListener::documentReceived, [&] { sinceLast.start(); });
    QObject::connect(&feed, &FeedListener::connectionsChanged, [&] {
        // The tool's connection opens before any document, while the timer is still invalid, so
        // only a later change, its close, sets the time.
        if (sinceLast.isValid())
            run.openAfterLastDocument = sinceLast.elapsed();
    });
    run.tool = runTool(QStringList{u"send"_s, u"--port"_s, QString::number(feed.port())} + options,
                       (Document + u'\n' + second + u'\n').toUtf8());
    const QDeadlineTimer deadline(5000); // the tool has ended: its closing is on its way
    // Without this loop the close, already queued in this process, would never be delivered; 10 ms
    // slices until it is seen or five seconds pass.
    while (run.openAfterLastDocument < 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return run;
}

TEST(SendCommandTest, StaysConnectedUntilTheDocumentsHaveBeenPresented) {
    // A fade at "20%" lasts long enough that waiting for it differs clearly from leaving at once.
    const QString slowFade = CaptionDocumentBuilder().english(u"\u266A A"_s).effect(EntryEffect::Fade, u"20%"_s).xml();
    const SendRun run = sendTwo(slowFade);
    EXPECT_EQ(run.tool.exitCode, 0) << run.tool.err.toStdString();
    // 20 % is a speed of 12: 86 steps out and 86 in, after the first document's single step.
    EXPECT_GE(run.openAfterLastDocument, 1730);
    // At 10 ms a step, as 32 steps for 320 ms below show, the 173 steps give 1730 ms; the upper
    // bound fails a tool that waits far longer than the effect.
    EXPECT_LE(run.openAfterLastDocument, 10000);
}

// A "{CLEAR}" caption scrolls at the display's Stagetext rate, which send cannot see: unless told
// the rate, it waits as long as the slowest takes (10.23 s), where any other would end within 2.4 s.
TEST(SendCommandTest, WaitsForAClearCaptionAtTheSlowestRateUnlessTold) {
    // A document whose only caption is the "{CLEAR}" special text, with no English text of its
    // own.
    const QString clear = CaptionDocumentBuilder().english({}).specialText(0, SpecialText::Clear).xml();
    // Told a rate of 50%, the tool waits 32 steps, 320 ms.
    const SendRun told = sendTwo(clear, {u"--clear-speed"_s, u"50%"_s});
    EXPECT_EQ(told.tool.exitCode, 0) << told.tool.err.toStdString();
    EXPECT_GE(told.openAfterLastDocument, 320); // 32 steps
    EXPECT_LE(told.openAfterLastDocument, 5000);

    // Untold, the tool would wait about 10.23 s, so it is started here and watched rather than run
    // to its end.
    FeedListener feed;
    ASSERT_TRUE(feed.listen(0, QHostAddress::LocalHost));
    QElapsedTimer sinceLast;
    bool closed = false;
    QObject::connect(&feed, &FeedListener::documentReceived, [&] { sinceLast.start(); });
    // True only for a connection change after a document came, that is the tool's close.
    QObject::connect(&feed, &FeedListener::connectionsChanged, [&] { closed = sinceLast.isValid(); });
    QProcess tool;
    // VELTRINOX_CAPTION_TOOL is a macro holding the tool's program path.
    tool.start(QString::fromUtf8(VELTRINOX_CAPTION_TOOL), {u"send"_s, u"--port"_s, QString::number(feed.port())});
    tool.write((Document + u'\n' + clear + u'\n').toUtf8());
    // Closing standard input ends the documents, so the tool sends both and starts its wait.
    tool.closeWriteChannel();
    const QDeadlineTimer deadline(15000);
    // Ends on the close, four seconds after the last document (beyond 2.4 s, within 10.23 s), or
    // at the 15 s deadline.
    while (!closed && !(sinceLast.isValid() && sinceLast.elapsed() >= 4000) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(sinceLast.isValid()) << "the documents did not arrive";
    // Still open at four seconds means the tool waits at the slowest rate.
    EXPECT_FALSE(closed) << "closed " << sinceLast.elapsed() << " ms after the last document";
    // Killed rather than left to finish its ten-second wait.
    tool.kill();
    tool.waitForFinished();
}

TEST(SendCommandTest, LeavesAtOnceWhenAsked) {
    const SendRun run = sendTwo(Document, {u"--no-wait"_s});
    EXPECT_EQ(run.tool.exitCode, 0) << run.tool.err.toStdString();
    // At least 0 shows the close was seen at all; under a second shows no wait.
    EXPECT_GE(run.openAfterLastDocument, 0);
    EXPECT_LT(run.openAfterLastDocument, 1000);
}

TEST(SendCommandTest, NamesADocumentThatShowsAnEmptyColumn) {
    // Only stream 0 carries text; the tool warns about it on standard error and still sends it.
    const QString streamZeroOnly = CaptionDocumentBuilder().stream(0, u"Hello"_s).xml();
    const SendRun run = sendTwo(streamZeroOnly, {u"--no-wait"_s});
    // A warning only: the exit code stays 0, and documents are counted from 1, so the second is
    // "document 2".
    EXPECT_EQ(run.tool.exitCode, 0);
    EXPECT_EQ(run.tool.err, "veltrinox-caption: document 2 shows column 9, the last without a language name, which is "
                            "empty\n");
}

TEST(SendCommandTest, ARefusedConnectionFails) {
    // A port held but not listened on refuses connections, and no other test can take it meanwhile.
    QTcpSocket held;
    // Bound without listening: the port is held for this test, and a connection to it is refused.
    ASSERT_TRUE(held.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const ToolRun result = runTool({u"send"_s, u"--port"_s, QString::number(held.localPort())}, Document.toUtf8());
    EXPECT_EQ(result.exitCode, 1);
    // The failure is reported in exactly one line.
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
}

// Each argument after the port is sent as one message; "\\r" gives the tool a backslash and an r
// as written.
TEST(StagetextCommandTest, SendsEachMessageAsARead) {
    ControlListener control;
    ASSERT_TRUE(control.listen(0, QHostAddress::LocalHost));
    std::vector<TCaptions> received;
    QObject::connect(&control, &ControlListener::captionReceived,
                     [&](const TCaptions& caption) { received.push_back(caption); });
    const ToolRun result =
        runTool({u"stagetext"_s, u"--port"_s, QString::number(control.port()), u"one\\r"_s, u"two\\r"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The last message may still wait in this end's socket when the tool has ended.
    const QDeadlineTimer deadline(5000);
    while (received.size() < 2u && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(received.size(), 2u);
    // Each message comes as its own caption whose first line's text has no trailing "\r".
    EXPECT_EQ(received[0].Caption[0].Text, u"one"_s);
    EXPECT_EQ(received[1].Caption[0].Text, u"two"_s);
}

TEST(StatusCommandTest, PrintsTheReplyOrItsJson) {
    // The listener answers status queries from this fixed status; the colour value comes back
    // under the name checked below.
    const FixedControlQueries display{DisplayStatus{1920, 1080, u"Arial"_s, 0x00FFFF, 0, 34, 2}};
    ControlListener control(display);
    ASSERT_TRUE(control.listen(0, QHostAddress::LocalHost));
    const QString port = QString::number(control.port());

    const ToolRun plain = runTool({u"status"_s, u"--port"_s, port});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // Without --json the reply is printed as received, each line ended by CR LF.
    EXPECT_TRUE(plain.out.startsWith("DisplayWidth=1920\r\nDisplayHeight=1080\r\n")) << plain.out.toStdString();

    const ToolRun json = runTool({u"status"_s, u"--port"_s, port, u"--json"_s});
    // With --json each value is a JSON string, as the "2" of DisplayLines shows.
    const QJsonObject status = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(status[u"DisplayFontColor"_s].toString(), u"clYellow"_s);
    EXPECT_EQ(status[u"DisplayLines"_s].toString(), u"2"_s);
}

TEST(ListenCommandTest, PrintsSignOnDatagrams) {
    // A free port, found by binding and letting go; the datagram goes to loopback only.
    quint16 port = 0;
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    QProcess listen;
    listen.start(
        QString::fromUtf8(VELTRINOX_CAPTION_TOOL),
        {u"listen"_s, u"--port"_s, QString::number(port), u"--count"_s, u"1"_s, u"--timeout"_s, u"30"_s, u"--json"_s});
    ASSERT_TRUE(listen.waitForStarted());
    QUdpSocket sender;
    const QByteArray datagram = "<PC_Display IP_Address=\"10.0.0.2\" Port=\"10000\" Type=\"PC Display\" "
                                "Version=\"1.0.0.0\" Width=\"352\" Height=\"64\" PC_ID=\"{X}\"/>\r\n";
    // A datagram sent before the tool has bound its port is lost, so it is sent again every 100
    // ms, up to 200 times (about 20 s), while the tool runs; with --count 1 the tool ends after
    // the first it takes.
    for (int attempt = 0; attempt < 200 && listen.state() == QProcess::Running; ++attempt) {
        sender.writeDatagram(datagram, QHostAddress::LocalHost, port); // until the tool has bound its port
        listen.waitForFinished(100);
    }
    // Either the tool ended in the loop or it gets 30 s more.
    ASSERT_TRUE(listen.state() == QProcess::NotRunning || listen.waitForFinished(30000));
    EXPECT_EQ(listen.exitCode(), 0) << listen.readAllStandardError().toStdString();
    // Only the first output line is parsed, one JSON object for the one sign-on.
    const QJsonObject signOn = QJsonDocument::fromJson(listen.readAllStandardOutput().split('\n').first()).object();
    EXPECT_EQ(signOn[u"IP_Address"_s].toString(), u"10.0.0.2"_s);
    // Attribute values come back as strings, numbers included.
    EXPECT_EQ(signOn[u"Width"_s].toString(), u"352"_s);
}

} // namespace
