/*
 * Checks that ServiceNotifier speaks the service manager's notify protocol. The fixture binds a
 * Unix datagram socket in a temporary directory and points NOTIFY_SOCKET at it, and the tests read
 * whatever datagrams arrive. The notifier announces READY=1, then sends WATCHDOG=1 at half of
 * WATCHDOG_USEC from the event loop, so when the loop stops running, the messages stop too. The
 * environment variables are cleared when each test starts and ends, so no test sees another's
 * settings.
 */
#include "app/process/ServiceNotifier.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The service manager's end: a datagram socket the notifier is pointed at through NOTIFY_SOCKET.
class ServiceNotifierTest : public testing::Test {
protected:
    ServiceNotifierTest() {
        // Non-blocking, so received() stops as soon as the queue is empty instead of waiting.
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_path = m_directory.filePath(QStringLiteral("notify")).toLocal8Bit();
        // No terminator is copied; the zero-initialised address supplies it, provided the path
        // fits in sun_path.
        std::copy_n(m_path.constData(), m_path.size(), address.sun_path);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Cleared so that values from the environment running the tests cannot change what the
        // notifier does.
        qunsetenv("NOTIFY_SOCKET");
        qunsetenv("WATCHDOG_USEC");
        qunsetenv("WATCHDOG_PID");
    }
    ~ServiceNotifierTest() override {
        qunsetenv("NOTIFY_SOCKET");
        qunsetenv("WATCHDOG_USEC");
        ::close(m_socket);
    }

    void pointNotifierHere() { qputenv("NOTIFY_SOCKET", m_path); }

    // The messages that have arrived, without waiting.
    std::vector<std::string> received() {
        std::vector<std::string> messages;
        char buffer[256];
        // The loop ends at the first failed recv, normally EAGAIN on an empty queue; each datagram
        // is read into 256 bytes.
        for (ssize_t length; (length = ::recv(m_socket, buffer, sizeof buffer, 0)) >= 0;)
            messages.emplace_back(buffer, size_t(length));
        return messages;
    }

    // Runs the event loop until count messages have arrived (or five seconds have passed).
    std::vector<std::string> receiveWhileRunning(size_t count) {
        std::vector<std::string> messages;
        QElapsedTimer clock;
        clock.start();
        while (messages.size() < count && clock.elapsed() < 5000) {
            // qWait runs the event loop, which is where the notifier's watchdog timer fires.
            QTest::qWait(10);
            for (std::string& message : received())
                messages.push_back(std::move(message));
        }
        return messages;
    }

    // Built before the constructor body sets up the environment, so each test sets its variables
    // before notifyReady, where they must take effect.
    ServiceNotifier notifier;

private:
    QTemporaryDir m_directory;
    QByteArray m_path;
    int m_socket = -1;
};

TEST_F(ServiceNotifierTest, ReadyThenWatchdogAtHalfItsInterval) {
    pointNotifierHere();
    qputenv("WATCHDOG_USEC", "100000");
    notifier.notifyReady();
    // 100000 microseconds is 100 ms, and half of that is 50 ms.
    EXPECT_EQ(notifier.watchdogInterval(), 50ms);
    const std::vector<std::string> messages = receiveWhileRunning(4);
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0], "READY=1");
    for (size_t i = 1; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], "WATCHDOG=1");
}

TEST_F(ServiceNotifierTest, AHungEventLoopStopsTheWatchdogMessages) {
    pointNotifierHere();
    qputenv("WATCHDOG_USEC", "20000");
    notifier.notifyReady();
    ASSERT_GE(receiveWhileRunning(2).size(), 2u); // ready and a first watchdog message
    // Sleeping blocks the thread the notifier's timer runs on, so no watchdog message can be sent
    // meanwhile.
    std::this_thread::sleep_for(200ms);           // ten intervals without the event loop
    EXPECT_TRUE(received().empty());
    const std::vector<std::string> resumed = receiveWhileRunning(1);
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), "WATCHDOG=1");
}

TEST_F(ServiceNotifierTest, NoWatchdogAskedForSendsOnlyReady) {
    pointNotifierHere();
    notifier.notifyReady();
    // Without WATCHDOG_USEC the interval is zero and only the ready message arrives.
    EXPECT_EQ(notifier.watchdogInterval(), 0ms);
    QTest::qWait(100);
    EXPECT_EQ(received(), std::vector<std::string>{"READY=1"});
}

TEST_F(ServiceNotifierTest, WithoutAServiceManagerNothingIsSent) {
    // NOTIFY_SOCKET is unset, so the notifier has nowhere to send and the socket stays empty.
    notifier.notifyReady();
    EXPECT_EQ(notifier.watchdogInterval(), 0ms);
    QTest::qWait(100);
    EXPECT_TRUE(received().empty());
}

} // namespace
