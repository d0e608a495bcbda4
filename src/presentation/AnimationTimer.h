#pragma once

#include <QEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QObject;

// What the animation clock reads of the presentation: whether an effect runs, and every how many
// ticks it takes a step. Written only by the GUI thread. The clock sleeps while no effect runs: an
// effect is started through setEffectRunning, which wakes it.
class AnimationPace {
public:
    std::atomic<bool> EffectRunning{false};
    std::atomic<int> TickReload{0};

    void setEffectRunning(bool running);

private:
    friend class AnimationTimer;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake; // an effect started, or the clock is stopping
};

// When the clock's ticks fall due, every 10 ms from its start. A tick the clock's thread woke too
// late for is still owed and given at once with the one due (a busy machine can keep a waiting
// thread from running for tens of milliseconds, and every lost tick would make an effect longer),
// up to MaxOwedTicks; after a longer stall (a machine suspended, a debugger) the clock starts afresh.
class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{10};
    static constexpr int MaxOwedTicks = 10;

    explicit TickSchedule(Clock::time_point start) : m_next(start + Interval) {}

    Clock::time_point next() const { return m_next; }
    // How many ticks have fallen due by now (none before next()), the schedule moved past them.
    int takeDue(Clock::time_point now);
    // After a sleep: the ticks that fell due meanwhile are none owed, and the next falls where it
    // would have.
    void resume(Clock::time_point now);

private:
    Clock::time_point m_next;
};

// The 10 ms animation clock. It runs on a thread of its own and does one thing: while an effect
// is running it posts a step event to the receiver, whose thread carries the step out. Steps are
// never merged or skipped: a slow step only lets events queue. While no effect runs the thread
// sleeps (an idle display wakes nothing a hundred times a second), and wakes when one starts. The
// destructor stops and joins the thread, so nothing it reaches can be released while it runs.
class AnimationTimer {
public:
    static constexpr int IntervalMilliseconds = int(TickSchedule::Interval.count());
    static const QEvent::Type StepEvent;

    // The pace belongs to the presentation, which outlives the timer.
    AnimationTimer(QObject* receiver, const AnimationPace& pace);
    ~AnimationTimer();

    AnimationTimer(const AnimationTimer&) = delete;
    AnimationTimer& operator=(const AnimationTimer&) = delete;

    void stop();

private:
    void run();
    void tick();

    QObject* const m_receiver;

    // --- Read by the timer thread, written by the GUI thread.
    const AnimationPace& m_pace;

    // --- Only the timer thread touches these.
    int m_tickCountdown = 0;

    bool m_stopping = false; // guarded by the pace's mutex
    std::thread m_thread;
};
