/*
 * A clock thread posts animation steps while an effect runs. The GUI thread flips
 * AnimationPace::EffectRunning, and run sleeps on the pace's condition variable while it is false.
 * Otherwise run waits until TickSchedule's next time, takes the due count, and calls tick once for
 * each. stop sets m_stopping under the same mutex, notifies, then joins.
 */
#include "AnimationTimer.h"

#include <QCoreApplication>
#include <pthread.h>

void AnimationPace::setEffectRunning(bool running) {
    if (!running) {
        EffectRunning = false; // the clock finds it at its next tick
        return;
    }
    {
        // Setting the flag under the mutex keeps the wake from falling between the clock's
        // predicate check and its wait.
        const std::lock_guard lock(m_mutex);
        EffectRunning = true;
    }
    m_wake.notify_all();
}

int TickSchedule::takeDue(Clock::time_point now) {
    if (now < m_next)
        return 0;
    // With m_next = 100 ms and now = 135 ms, owed is 3, m_next becomes 140 and 4 ticks are
    // returned.
    const auto owed = (now - m_next) / Interval; // ticks missed before the one due
    if (owed > MaxOwedTicks) {
        m_next = now + Interval;
        return 1;
    }
    m_next += (owed + 1) * Interval;
    return int(owed) + 1;
}

void TickSchedule::resume(Clock::time_point now) {
    if (now >= m_next)
        m_next += ((now - m_next) / Interval + 1) * Interval;
}

const QEvent::Type AnimationTimer::StepEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

AnimationTimer::AnimationTimer(QObject* receiver, const AnimationPace& pace)
    : m_receiver(receiver), m_pace(pace), m_thread([this] { run(); }) {}

AnimationTimer::~AnimationTimer() {
    stop();
}

void AnimationTimer::stop() {
    {
        const std::lock_guard lock(m_pace.m_mutex);
        m_stopping = true;
    }
    m_pace.m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AnimationTimer::run() {
    pthread_setname_np(pthread_self(), "animation clock");
    TickSchedule schedule(TickSchedule::Clock::now());
    std::unique_lock lock(m_pace.m_mutex);
    while (!m_stopping) {
        if (!m_pace.EffectRunning) {
            m_pace.m_wake.wait(lock, [this] { return m_pace.EffectRunning || m_stopping; });
            schedule.resume(TickSchedule::Clock::now());
            continue;
        }
        if (m_pace.m_wake.wait_until(lock, schedule.next(), [this] { return m_stopping; }))
            break;
        const int due = schedule.takeDue(TickSchedule::Clock::now());
        // The lock is released while ticking so that setEffectRunning and stop are not held up by
        // the posts.
        lock.unlock();
        for (int given = 0; given < due; ++given)
            tick();
        lock.lock();
    }
}

void AnimationTimer::tick() {
    // EffectRunning can turn false without any wake, so owed ticks given after an effect ends post
    // nothing.
    if (!m_pace.EffectRunning)
        return;
    if (--m_tickCountdown < 0)
        m_tickCountdown = m_pace.TickReload;
    if (m_tickCountdown <= 1)
        QCoreApplication::postEvent(m_receiver, new QEvent(StepEvent));
}
