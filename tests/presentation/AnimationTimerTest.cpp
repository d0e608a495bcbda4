#include "presentation/AnimationTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class StepCounter : public QObject {
public:
    int steps = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() != AnimationTimer::StepEvent)
            return QObject::event(event);
        ++steps;
        return true;
    }
};

void processEventsFor(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Ticks the clock's thread woke too late for are given at once, so that an effect keeps its time
// on a busy machine; after a long stall the clock starts afresh instead of posting a flood.
TEST(TickScheduleTest, GivesTheTicksItWokeTooLateFor) {
    using namespace std::chrono_literals;
    const TickSchedule::Clock::time_point start;
    TickSchedule schedule(start);
    struct Wake {
        std::chrono::milliseconds at;
        int due;
        std::chrono::milliseconds next;
    };
    const Wake wakes[] = {
        {5ms, 0, 10ms},      // before the first tick
        {10ms, 1, 20ms},     // on time
        {27ms, 1, 30ms},     // late within the tick: the cadence holds
        {65ms, 4, 70ms},     // late by three ticks: 30, 40, 50 and 60 given at once
        {170ms, 11, 180ms},  // ten owed, the most given
        {5000ms, 1, 5010ms}, // a long stall: afresh from now
        {5010ms, 1, 5020ms},
    };
    for (const Wake& wake : wakes) {
        SCOPED_TRACE(wake.at.count());
        EXPECT_EQ(schedule.takeDue(start + wake.at), wake.due);
        EXPECT_EQ(schedule.next(), start + wake.next);
    }
}

// After the clock slept, the ticks go on where they would have fallen, none owed for the sleep.
TEST(TickScheduleTest, ResumesOnItsCadenceAfterASleep) {
    using namespace std::chrono_literals;
    const TickSchedule::Clock::time_point start;
    const struct {
        std::chrono::milliseconds wokenAt;
        std::chrono::milliseconds next;
    } sleeps[] = {{5ms, 10ms}, {10ms, 20ms}, {47ms, 50ms}, {50ms, 60ms}, {5003ms, 5010ms}};
    for (const auto& sleep : sleeps) {
        SCOPED_TRACE(sleep.wokenAt.count());
        TickSchedule schedule(start);
        schedule.resume(start + sleep.wokenAt);
        EXPECT_EQ(schedule.next(), start + sleep.next);
        EXPECT_EQ(schedule.takeDue(start + sleep.next), 1);
    }
}

// The voluntary context switches of this process's thread of that name: how often it slept and woke.
std::optional<long> wakesOfThread(const QString& name) {
    for (const QFileInfo& task : QDir(u"/proc/self/task"_s).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + u"/comm"_s);
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        QFile status(task.filePath() + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return std::nullopt;
}

TEST(AnimationTimerTest, PostsStepsOnlyWhileAnEffectRuns) {
    StepCounter counter;
    AnimationPace pace;
    pace.TickReload = 1;
    {
        AnimationTimer timer(&counter, pace);
        processEventsFor(100);
        EXPECT_EQ(counter.steps, 0);
        // Idle, the clock's thread sleeps: ticking, it would wake some thirty times.
        const std::optional<long> wakesBefore = wakesOfThread(u"animation clock"_s);
        ASSERT_TRUE(wakesBefore);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::optional<long> wakesAfter = wakesOfThread(u"animation clock"_s);
        ASSERT_TRUE(wakesAfter);
        EXPECT_LE(*wakesAfter - *wakesBefore, 2);

        pace.setEffectRunning(true);
        const QDeadlineTimer deadline(5000);
        while (counter.steps < 5 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(counter.steps, 5);

        pace.setEffectRunning(false);
        processEventsFor(50); // steps posted before the stop still arrive
        const int stepsAtStop = counter.steps;
        processEventsFor(100);
        EXPECT_EQ(counter.steps, stepsAtStop);

        // Started again, it wakes.
        pace.setEffectRunning(true);
        const QDeadlineTimer again(5000);
        while (counter.steps < stepsAtStop + 3 && !again.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(counter.steps, stepsAtStop + 3);
    }
    // Destroyed while running, or while asleep: the thread has been joined, nothing is posted any more.
    {
        AnimationPace idle;
        AnimationTimer asleep(&counter, idle);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    QCoreApplication::processEvents();
    const int stepsAtDestruction = counter.steps;
    processEventsFor(50);
    EXPECT_EQ(counter.steps, stepsAtDestruction);
}

} // namespace
