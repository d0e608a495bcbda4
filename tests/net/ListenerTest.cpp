/*
 * Exercises the feed and control listeners from the connecting side over loopback TCP: greetings,
 * how UTF-16 documents are framed per connection, the shared buffer budget, control queries and
 * captions, and refusal of peers outside an allowed list. Each test connects Peer sockets to a
 * port the system picked. It runs the Qt event loop through settle and waitFor, so socket data and
 * listener signals are delivered on this thread. The fixtures listen in their constructors and
 * record every signal in lists, which the tests then compare.
 */
#include "net/ControlListener.h"
#include "net/FeedListener.h"
#include "support/ControlFakes.h"
#include "support/EventLoopWait.h"
#include "support/FeedBytes.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets what was sent arrive and be read as a read of its own.
void settle() {
    // 150 ms of event processing, each call blocking at most 10 ms, gives the listener time to
    // read one send before the next is written, so two sends do not merge into one read.
    const QDeadlineTimer deadline(150);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A controller on loopback, reading what the display sends.
class Peer {
public:
    explicit Peer(quint16 port) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(m_socket.waitForConnected(5000));
    }

    // Appends whatever has arrived until at least the given count is held. It then hands back
    // everything received, which can be more than the count, and leaves the next call starting
    // empty.
    QByteArray readUntil(qsizetype bytes) {
        waitFor([&] {
            m_received += m_socket.readAll();
            return m_received.size() >= bytes;
        });
        return std::exchange(m_received, QByteArray());
    }

    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        // Flushing writes the bytes out now rather than when the event loop next runs, so a
        // following settle really separates this send from the next.
        m_socket.flush();
    }

    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// A minimal caption document: one cue with a single caption in Stream0, sent by the tests as
// UTF-16LE bytes.
const QString Document = u"<Surtitles><Cue><Captions Stream0=\"A\"/></Cue></Surtitles>"_s;
// Each greeting's length is the count readUntil waits for: 32 bytes here, 33 for the control
// greeting.
constexpr char FeedGreeting[] = "Welcome to OverByte ICS TcpSrv\r\n";
constexpr char ControlGreeting[] = "LCD Captioning Telnet Interface\r\n";

class FeedListenerTest : public testing::Test {
protected:
    // Port 0 lets the system pick a free loopback port, which port() then gives to the peers.
    FeedListenerTest() {
        EXPECT_TRUE(listener.listen(0, QHostAddress::LocalHost));
        QObject::connect(&listener, &FeedListener::documentReceived,
                         [this](const QString& document) { documents.append(document); });
        QObject::connect(&listener, &FeedListener::connectionsChanged, [this] { ++connectionChanges; });
        QObject::connect(&listener, &FeedListener::connectionOpened,
                         [this](const QString& peer) { opened.append(peer); });
        QObject::connect(&listener, &FeedListener::connectionClosed,
                         [this](const QString& peer) { closed.append(peer); });
        QObject::connect(
            &listener, &FeedListener::unfinishedDocumentDropped,
            [this](const QString& peer, qsizetype units) { dropped.append(u"%1 %2"_s.arg(peer).arg(units)); });
    }

    // The client's local port is the port the listener sees for it, so this builds the name the
    // listener reports for that peer.
    static QString peerName(QTcpSocket& socket) { return u"127.0.0.1:%1"_s.arg(socket.localPort()); }

    FeedListener listener;
    QStringList documents;
    int connectionChanges = 0;
    QStringList opened; // the peers, for the log
    QStringList closed;
    QStringList dropped;
};

TEST_F(FeedListenerTest, GreetsFramesAndAcknowledgesEachRead) {
    Peer peer(listener.port());
    // Only the greeting arrives, and connectionsChanged has fired once for the new connection.
    EXPECT_EQ(peer.readUntil(32), QByteArray(FeedGreeting));
    EXPECT_EQ(connectionChanges, 1);

    const QByteArray bytes = utf16le(Document + Document);
    // UTF-16LE takes two bytes per unit, so 41 bytes are twenty units and half of the next one;
    // the listener must hold that byte until its partner arrives.
    peer.send(bytes.first(41)); // an odd split: the framer keeps the byte
    settle();
    peer.send(bytes.sliced(41));
    // Both documents come from one byte stream that held them back to back, so the listener must
    // cut at the end of the first.
    ASSERT_TRUE(waitFor([&] { return documents.size() == 2; }));
    EXPECT_EQ(documents, (QStringList{Document, Document}));
    EXPECT_EQ(peer.readUntil(2), QByteArray("OK"));
}

TEST_F(FeedListenerTest, ConnectionsFrameApartAndAnArrivalLeavesTheOthersText) {
    Peer first(listener.port());
    first.readUntil(32);
    const QByteArray bytes = utf16le(Document);
    // Twenty bytes, ten units of the document, are now held by the first connection alone.
    first.send(bytes.first(20));
    settle();

    Peer second(listener.port());
    second.readUntil(32);
    ASSERT_TRUE(waitFor([&] { return connectionChanges == 2; }));
    // The first connection's half document is completed by its second half, whoever connected.
    first.send(bytes.sliced(20));
    ASSERT_TRUE(waitFor([&] { return documents.size() == 1; }));
    // Thirty bytes, fifteen units, wait on the second connection while the first sends a whole
    // document, which must not be joined to them.
    second.send(bytes.first(30));
    settle();
    first.send(bytes); // the second's half stays its own
    settle();
    second.send(bytes.sliced(30));
    ASSERT_TRUE(waitFor([&] { return documents.size() == 3; }));
    EXPECT_EQ(documents, (QStringList{Document, Document, Document}));

    const QString secondPeer = peerName(second.socket());
    second.socket().disconnectFromHost();
    // Three changes: two openings and this close, and only the second peer appears among the
    // closed.
    ASSERT_TRUE(waitFor([&] { return connectionChanges == 3; }));
    EXPECT_EQ(opened, (QStringList{peerName(first.socket()), secondPeer}));
    EXPECT_EQ(closed, QStringList{secondPeer});
}

TEST_F(FeedListenerTest, ConnectionsTogetherKeepWithinTheBudgetTheLargestGivingUp) {
    // Worked example: the start is 35 units. The large connection holds 35 + 600 = 635 units and
    // the small one 35 + 400 = 435. Together that is 1070, above 1000. Dropping the larger 635
    // leaves 435, below the 600 the wait checks.
    listener.setBufferBudget(1000);
    const QByteArray start = utf16le(u"<Surtitles><Cue><Captions Stream0=\""_s);
    const QByteArray end = utf16le(u"\"/></Cue></Surtitles>"_s);
    Peer large(listener.port());
    Peer small(listener.port());
    large.readUntil(32);
    small.readUntil(32);
    large.send(start + utf16le(QString(600, u'L')));
    settle();
    small.send(start + utf16le(QString(400, u'S')));
    ASSERT_TRUE(waitFor([&] { return listener.bufferedUnits() < 600; }));
    EXPECT_EQ(dropped, QStringList{peerName(large.socket()) + u" 635"_s});

    // The large connection's text was discarded, so its end alone forms no document; only the
    // small one's completes, and the settle and second check confirm no other appears.
    large.send(end); // its beginning is gone: no document
    small.send(end);
    ASSERT_TRUE(waitFor([&] { return documents.size() == 1; }));
    settle();
    EXPECT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents.first().contains(u"SSSS"_s));
}

TEST_F(FeedListenerTest, AConnectionGivingUpItsTextKeepsItsOddByte) {
    listener.setBufferBudget(1000);
    const QByteArray start = utf16le(u"<Surtitles><Cue><Captions Stream0=\""_s);
    const QByteArray next = utf16le(Document);
    Peer large(listener.port());
    Peer small(listener.port());
    large.readUntil(32);
    small.readUntil(32);
    // One byte past the 635 units. When the text is dropped, the connection keeps this odd byte,
    // so the rest of the next document still decodes on the right byte boundary and arrives whole.
    large.send(start + utf16le(QString(600, u'L')) + next.first(1)); // ends half-way through a code unit
    settle();
    small.send(start + utf16le(QString(400, u'S')));
    ASSERT_TRUE(waitFor([&] { return listener.bufferedUnits() < 600; }));

    large.send(next.sliced(1));
    ASSERT_TRUE(waitFor([&] { return documents.size() == 1; }));
    EXPECT_EQ(documents.first(), Document);
}

TEST_F(FeedListenerTest, APortInUseIsNotShared) {
    FeedListener second;
    // A second listener on the already bound port fails and gives a reason in errorString.
    EXPECT_FALSE(second.listen(listener.port(), QHostAddress::LocalHost));
    EXPECT_FALSE(second.errorString().isEmpty());
}

class ControlListenerTest : public testing::Test {
protected:
    ControlListenerTest() {
        EXPECT_TRUE(listener.listen(0, QHostAddress::LocalHost));
        QObject::connect(&listener, &ControlListener::captionReceived,
                         [this](const TCaptions& caption) { captions.push_back(caption); });
        QObject::connect(&listener, &ControlListener::failureReported,
                         [this](const QString& message) { failures.append(message); });
    }

    // From the status reply checked below: 1920 and 1080 are the width and height, Arial the font
    // name, 34 the font size and 2 the lines.
    FixedControlQueries display{DisplayStatus{1920, 1080, u"Arial"_s, 0x00FFFF, 0, 34, 2},
                                StagetextSettings{false, {}, 100, 34, u"$00FFFF"_s}};
    ControlListener listener{display};
    std::vector<TCaptions> captions;
    QStringList failures;
};

TEST_F(ControlListenerTest, AnswersTheStatusQuery) {
    Peer peer(listener.port());
    EXPECT_EQ(peer.readUntil(33), QByteArray(ControlGreeting));
    // A vertical tab followed by "?0" asks for the display status. The reply holds at least 120
    // bytes, starts and ends with these lines, and yields no caption.
    peer.send("\x0B?0");
    const QByteArray reply = peer.readUntil(120);
    EXPECT_TRUE(reply.startsWith("DisplayWidth=1920\r\nDisplayHeight=1080\r\nDisplayFontName=Arial\r\n"));
    EXPECT_TRUE(reply.endsWith("DisplayFontSize=34\r\nDisplayLines=2\r\n"));
    EXPECT_TRUE(captions.empty());
}

TEST_F(ControlListenerTest, ConvertsStagetextAndIgnoresVtTl) {
    Peer peer(listener.port());
    peer.readUntil(33);
    // A VT command with the letters TL must produce nothing; settle makes it a read of its own
    // before the caption.
    peer.send("\x0BTLanything\r");
    settle();
    // VT R B sets the rate, which the scale makes 96%. The caption carries it and the listener
    // keeps it; "Hello" ends at the carriage return.
    peer.send("\x0BRBHello\r");
    ASSERT_TRUE(waitFor([&] { return captions.size() == 1; }));
    EXPECT_EQ(captions[0].Caption[0].Text, u"Hello"_s);
    EXPECT_EQ(captions[0].Effect.Speed.text(), u"96%"_s);
    EXPECT_EQ(listener.StagetextSpeed(), u"96%"_s);
}

TEST_F(ControlListenerTest, AFailedCaptionClosesOnlyItsConnection) {
    Peer failing(listener.port());
    Peer other(listener.port());
    failing.readUntil(33);
    other.readUntil(33);
    // A regular file whose first read fails, whoever runs the test: the process's own memory at 0.
    failing.send("/proc/self/mem\r");
    // The failed read ends that connection only: the peer sees its socket close, one failure
    // naming the path is reported, and no caption is made.
    ASSERT_TRUE(waitFor([&] { return failing.socket().state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(u"/proc/self/mem"_s));
    EXPECT_TRUE(captions.empty());

    // The other connection, opened before the failure, still turns a line into a caption.
    other.send("Still here\r");
    ASSERT_TRUE(waitFor([&] { return captions.size() == 1; }));
}

// A controller from 127.0.0.2 is in the list, one from 127.0.0.1 is not: the refused one reads
// nothing at all (no greeting, no "OK", no reply) before its connection ends, and only its address
// is reported; the served one is greeted as ever. Both ports keep controllers out alike, and a port
// listening on both families names IPv4 peers in their IPv4 form.
template <typename Listener> void checkOnlyAllowedPeersAreServed(Listener& listener, const QByteArray& greeting) {
    listener.setAllowedPeers(AllowedPeers::parse(u"127.0.0.2, 10.0.0.0/8"_s).peers);
    ASSERT_TRUE(listener.listen(0, QHostAddress::Any));
    QList<QHostAddress> refused;
    QStringList opened;
    QObject::connect(&listener, &Listener::peerRefused, [&](const QHostAddress& peer) { refused.append(peer); });
    QObject::connect(&listener, &Listener::connectionOpened, [&](const QString& peer) { opened.append(peer); });

    QTcpSocket outsider;
    outsider.connectToHost(QHostAddress::LocalHost, listener.port());
    ASSERT_TRUE(outsider.waitForConnected(5000)); // the system's handshake, before the display sees it
    QByteArray outsiderRead;
    QObject::connect(&outsider, &QTcpSocket::readyRead, [&] { outsiderRead += outsider.readAll(); });
    // Both a feed document and a status query, so whichever listener this is, a served connection
    // would have something to answer; the refused one must still read nothing.
    outsider.write(utf16le(Document) + "\x0B?0");
    const bool ended = waitFor([&] { return outsider.state() == QAbstractSocket::UnconnectedState; });
    ASSERT_TRUE(ended);
    EXPECT_EQ(outsiderRead, QByteArray());
    EXPECT_EQ(refused, QList<QHostAddress>{QHostAddress(u"127.0.0.1"_s)});

    QTcpSocket allowed;
    ASSERT_TRUE(allowed.bind(QHostAddress(u"127.0.0.2"_s)));
    allowed.connectToHost(QHostAddress::LocalHost, listener.port());
    ASSERT_TRUE(allowed.waitForConnected(5000));
    QByteArray allowedRead;
    ASSERT_TRUE(waitFor([&] {
        allowedRead += allowed.readAll();
        return allowedRead.size() >= greeting.size();
    }));
    EXPECT_EQ(allowedRead, greeting);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(u"127.0.0.2:"_s)) << opened[0].toStdString();
    // The allowed connection added no refusal of its own.
    EXPECT_EQ(refused.size(), 1);
}

TEST(AllowedPeersListenerTest, TheFeedPortServesOnlyAllowedPeers) {
    // Only the listener type and greeting differ from the control test; the shared template does
    // the connecting.
    FeedListener listener;
    QStringList documents;
    QObject::connect(&listener, &FeedListener::documentReceived,
                     [&](const QString& document) { documents.append(document); });
    checkOnlyAllowedPeersAreServed(listener, QByteArray(FeedGreeting));
    settle();
    EXPECT_TRUE(documents.isEmpty()) << "the refused controller's caption never arrives";
}

TEST(AllowedPeersListenerTest, TheControlPortServesOnlyAllowedPeers) {
    ControlListener listener;
    std::vector<TCaptions> captions;
    QObject::connect(&listener, &ControlListener::captionReceived,
                     [&](const TCaptions& caption) { captions.push_back(caption); });
    checkOnlyAllowedPeersAreServed(listener, QByteArray(ControlGreeting));
    settle();
    EXPECT_TRUE(captions.empty());
}

} // namespace
