#pragma once

#include <atomic>
#include <stop_token>
#include <thread>

#include <signal.h>

// Turns SIGINT into the same stop the Cancel button gives: a stop requested from the run's stop
// source, so the run ends between files. The handler only writes to a pipe (nothing else is safe there); a
// thread of ours turns that into the post. A second SIGINT gets the default action and ends the
// process at once. While it lives, SignalFd() becomes readable once SIGINT has arrived, so that a
// question waiting on the terminal can give up.
class InterruptWatch {
public:
    explicit InterruptWatch(std::stop_source stop);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once SIGINT has arrived, even if the watching thread has not seen it yet (a question on
    // the terminal may have given up on it first).
    bool Interrupted() const;
    int SignalFd() const;

private:
    void Watch();

    std::stop_source m_stop;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<bool> m_interrupted{false};
    struct sigaction m_previous {};
    std::thread m_thread;
};
