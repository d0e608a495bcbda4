#include "AnimationTimer.h"

#include <QCoreApplication>

int TickSchedule::takeDue(Clock::time_point now) {
    if (now < m_next)
        return 0;
    const auto owed = (now - m_next) / Interval; // ticks missed before the one due
    if (owed > MaxOwedTicks) {
        m_next = now + Interval;
        return 1;
    }
    m_next += (owed + 1) * Interval;
    return int(owed) + 1;
}

const QEvent::Type AnimationTimer::StepEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

AnimationTimer::AnimationTimer(QObject* receiver, const AnimationPace& pace)
    : m_receiver(receiver), m_pace(pace), m_thread([this] { run(); }) {}

AnimationTimer::~AnimationTimer() {
    stop();
}

void AnimationTimer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AnimationTimer::run() {
    TickSchedule schedule(TickSchedule::Clock::now());
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_until(lock, schedule.next(), [this] { return m_stopping; })) {
        const int due = schedule.takeDue(TickSchedule::Clock::now());
        lock.unlock();
        for (int given = 0; given < due; ++given)
            tick();
        lock.lock();
    }
}

void AnimationTimer::tick() {
    if (!m_pace.EffectRunning)
        return;
    if (--m_tickCountdown < 0)
        m_tickCountdown = m_pace.TickReload;
    if (m_tickCountdown <= 1)
        QCoreApplication::postEvent(m_receiver, new QEvent(StepEvent));
}
