#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/types.h>

// Starts worker processes from one thread of its own that lives as long as the program. A worker
// asks to be killed when its parent ends (PR_SET_PDEATHSIG), and the system counts the thread
// that forked it as that parent: forked from a run's thread, which ends with its file, a worker
// kept for the next file would be killed with it.
class WorkerLauncher {
public:
    // Runs `start` (which forks and returns the child's id, or -1) on the launcher's thread.
    static pid_t Launch(const std::function<pid_t()>& start);

private:
    WorkerLauncher();
    ~WorkerLauncher();
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<pid_t()>* m_start = nullptr;
    pid_t m_started = -1;
    bool m_done = false;
    bool m_ending = false;
    std::thread m_thread;
};
