#include "cli/interrupt_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>


namespace {

// The handler's only way out; one watch at a time.
int g_signalPipe[2] = {-1, -1};

void OnInterrupt(int)
{
    const int saved = errno;
    const char byte = 'i';
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

InterruptWatch::InterruptWatch(std::stop_source stop) : m_stop(std::move(stop))
{
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(m_stopPipe, O_CLOEXEC) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep the library's reads and writes whole; the second SIGINT is the
    // default one.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, &m_previous);
    m_thread = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch()
{
    if (m_thread.joinable()) {
        sigaction(SIGINT, &m_previous, nullptr);
        const char byte = 's';
        [[maybe_unused]] const ssize_t written = write(m_stopPipe[1], &byte, 1);
        m_thread.join();
    }
    for (int* fds : {g_signalPipe, m_stopPipe})
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                close(fds[i]);
                fds[i] = -1;
            }
}

bool InterruptWatch::Interrupted() const
{
    if (m_interrupted)
        return true;
    pollfd signal = {g_signalPipe[0], POLLIN, 0};
    return g_signalPipe[0] >= 0 && poll(&signal, 1, 0) == 1 && (signal.revents & POLLIN);
}

int InterruptWatch::SignalFd() const
{
    return g_signalPipe[0];
}

// The signal byte is left in its pipe, so SignalFd() stays readable after the first SIGINT.
void InterruptWatch::Watch()
{
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {g_signalPipe[0], POLLIN, 0}};
    for (;;) {
        const nfds_t count = m_interrupted ? 1 : 2;
        if (poll(fds, count, -1) < 0)
            continue;
        if (fds[0].revents)
            return;
        if (count == 2 && fds[1].revents) {
            m_interrupted = true;
            m_stop.request_stop();
        }
    }
}
