/*
 * Hands a function to one lasting thread and blocks until it has run there. Both sides share the
 * m_ fields under m_mutex and wake each other through m_changed.
 */
#include "core/worker/worker_launcher.h"

WorkerLauncher::WorkerLauncher() : m_thread([this] { Serve(); })
{
}

WorkerLauncher::~WorkerLauncher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

pid_t WorkerLauncher::Launch(const std::function<pid_t()>& start)
{
    static WorkerLauncher launcher;
    // There is one slot for `start` and its result, so callers take turns.
    static std::mutex oneAtATime;
    const std::lock_guard turn(oneAtATime);
    std::unique_lock lock(launcher.m_mutex);
    launcher.m_start = &start;
    launcher.m_done = false;
    launcher.m_changed.notify_all();
    launcher.m_changed.wait(lock, [] { return launcher.m_done; });
    launcher.m_start = nullptr;
    return launcher.m_started;
}

void WorkerLauncher::Serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // `!m_done` keeps the same start from running twice before Launch clears it.
        m_changed.wait(lock, [this] { return m_ending || (m_start && !m_done); });
        if (m_ending)
            return;
        m_started = (*m_start)();
        m_done = true;
        m_changed.notify_all();
    }
}
