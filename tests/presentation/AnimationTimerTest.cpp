#include "presentation/AnimationTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <gtest/gtest.h>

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

TEST(AnimationTimerTest, PostsStepsOnlyWhileAnEffectRuns) {
    StepCounter counter;
    AnimationPace pace;
    pace.TickReload = 1;
    {
        AnimationTimer timer(&counter, pace);
        processEventsFor(100);
        EXPECT_EQ(counter.steps, 0);

        pace.EffectRunning = true;
        const QDeadlineTimer deadline(5000);
        while (counter.steps < 5 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(counter.steps, 5);

        pace.EffectRunning = false;
        processEventsFor(50); // steps posted before the stop still arrive
        const int stepsAtStop = counter.steps;
        processEventsFor(100);
        EXPECT_EQ(counter.steps, stepsAtStop);
        pace.EffectRunning = true;
    }
    // Destroyed: the thread has been joined, nothing is posted any more.
    QCoreApplication::processEvents();
    const int stepsAtDestruction = counter.steps;
    processEventsFor(50);
    EXPECT_EQ(counter.steps, stepsAtDestruction);
}

} // namespace
