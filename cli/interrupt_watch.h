#pragma once

#include <array>
#include <stop_token>
#include <thread>

#include <signal.h>

// Turns SIGINT, SIGTERM and SIGHUP into the stops of a run. The first asks the run to start no new
// file (the stop the Cancel button gives); a second asks it to abandon the files under way. The
// handler only notes the signal and writes to a pipe (nothing else is safe there); a thread of
// ours turns that into the requests. A signal that was ignored when the watch began (nohup, a
// background job) stays ignored. While the watch lives, SIGPIPE and SIGXFSZ are ignored as well:
// a closed output or a file size limit then fails the one write that met it, with its error, and
// the process goes on to print what happened.
class InterruptWatch {
public:
    InterruptWatch(std::stop_source stop, std::stop_source abort);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The number of the first signal that came; 0 while none has. Set by the handler itself, so it
    // holds even if the watching thread has not seen the signal yet.
    int Signal() const;
    // Readable once the stop has been requested for a signal, so that a question waiting on the
    // terminal can give up.
    int StoppedFd() const;

private:
    void Watch();
    void Received(int count);

    std::stop_source m_stop;
    std::stop_source m_abort;
    int m_quitPipe[2] = {-1, -1};
    int m_stoppedPipe[2] = {-1, -1};
    int m_received = 0;
    std::array<struct sigaction, 5> m_previous{};
    std::thread m_thread;
};
