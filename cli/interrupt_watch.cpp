/*
 * Carries signals from a handler to an ordinary thread through a pipe. OnSignal stores the first
 * number and writes one byte a signal; Watch sleeps in poll, and Received counts the bytes and
 * requests the stop for the first and the abort for later ones. The handler can reach only
 * globals, which is why two watches must not overlap. The destructor undoes the setup in an order
 * that matters: handlers first, then the thread, then the pipes.
 */
#include "cli/interrupt_watch.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The signals a watch handles: those that stop a run first, then those it ignores.
constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
constexpr std::size_t kStopSignals = 3;

// The handler's only ways out; one watch at a time.
int g_signalPipe[2] = {-1, -1};
std::atomic<int> g_firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

void OnSignal(int number)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    int none = 0;
    // Succeeds only while the value is 0, so SIGINT followed by SIGTERM still leaves SIGINT's
    // number.
    g_firstSignal.compare_exchange_strong(none, number);
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void ClosePipe(int (&fds)[2])
{
    for (int& fd : fds)
        if (fd >= 0)
            close(std::exchange(fd, -1));
}

}  // namespace

InterruptWatch::InterruptWatch(std::stop_source stop, std::stop_source abort)
    : m_stop(std::move(stop)), m_abort(std::move(abort))
{
    g_firstSignal = 0;
    // Non-blocking, so that a full pipe cannot hang the handler. If a pipe cannot be made, no
    // handler is installed and no thread starts; the destructor then only closes what was opened.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(m_quitPipe, O_CLOEXEC) != 0 ||
        pipe2(m_stoppedPipe, O_CLOEXEC) != 0)
        return;
    struct sigaction handled {};
    handled.sa_handler = OnSignal;
    sigemptyset(&handled.sa_mask);
    // Restarted calls keep the library's reads and writes whole.
    handled.sa_flags = SA_RESTART;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // Saved before the skip below, since the destructor restores all the entries.
        sigaction(kSignals[i], nullptr, &m_previous[i]);
        const bool stops = i < kStopSignals;
        if (stops && m_previous[i].sa_handler == SIG_IGN)
            continue;
        sigaction(kSignals[i], stops ? &handled : &ignored, nullptr);
    }
    // A signal that came since the handlers were installed waits in the pipe until the thread
    // reads it.
    m_thread = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch()
{
    if (m_thread.joinable()) {
        // Restored while the pipe is still open, so that a late signal does not write to a closed
        // or reused descriptor.
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
        const char byte = 'q';
        [[maybe_unused]] const ssize_t written = write(m_quitPipe[1], &byte, 1);
        m_thread.join();
    }
    ClosePipe(g_signalPipe);
    ClosePipe(m_quitPipe);
    ClosePipe(m_stoppedPipe);
}

int InterruptWatch::Signal() const
{
    return g_firstSignal;
}

int InterruptWatch::StoppedFd() const
{
    return m_stoppedPipe[0];
}

void InterruptWatch::Watch()
{
    pollfd fds[2] = {{m_quitPipe[0], POLLIN, 0}, {g_signalPipe[0], POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        // Quitting comes first: signal bytes still in the pipe are then left unread.
        if (fds[0].revents)
            return;
        char bytes[16];
        const ssize_t got = read(g_signalPipe[0], bytes, sizeof bytes);
        if (got > 0)
            Received(static_cast<int>(got));
    }
}

// The stopped pipe is written once and never read, so it stays readable from the first signal on.
void InterruptWatch::Received(int count)
{
    // One read may bring several bytes: two at once on the first read request both the stop and
    // the abort.
    for (int i = 0; i < count; ++i) {
        if (++m_received == 1) {
            // Requested before the byte is written, so whoever wakes on StoppedFd finds the stop
            // already set.
            m_stop.request_stop();
            const char byte = 's';
            [[maybe_unused]] const ssize_t written = write(m_stoppedPipe[1], &byte, 1);
        } else {
            m_abort.request_stop();
        }
    }
}
