// The watch inside this test process: signals raised here reach its handler.
#include "cli/interrupt_watch.h"

#include <future>
#include <stop_token>

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

namespace {

void (*HandlerOf(int number))(int)
{
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    return current.sa_handler;
}

// Waits, without a time limit, until `source` is asked to stop.
void WaitForStop(const std::stop_source& source)
{
    std::promise<void> requested;
    const std::stop_callback done(source.get_token(), [&] { requested.set_value(); });
    requested.get_future().wait();
}

// The first signal stops, the second abandons; what the watch found it puts back.
TEST(InterruptWatchTest, TheFirstSignalStopsAndTheSecondAbandons)
{
    const struct {
        int first;
        int second;
    } cases[] = {{SIGTERM, SIGINT}, {SIGHUP, SIGHUP}, {SIGINT, SIGTERM}};
    // A test runner started in the background may hand SIGINT on ignored.
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        signal(number, SIG_DFL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::stop_source stop;
        std::stop_source abandon;
        {
            const InterruptWatch watch(stop, abandon);
            EXPECT_EQ(watch.Signal(), 0);
            EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
            EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_IGN);
            ASSERT_EQ(raise(c.first), 0);
            EXPECT_EQ(watch.Signal(), c.first);
            WaitForStop(stop);
            pollfd stopped = {watch.StoppedFd(), POLLIN, 0};
            EXPECT_EQ(poll(&stopped, 1, -1), 1);
            EXPECT_FALSE(abandon.stop_requested());
            ASSERT_EQ(raise(c.second), 0);
            WaitForStop(abandon);
            EXPECT_EQ(watch.Signal(), c.first);
        }
        for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
            EXPECT_EQ(HandlerOf(number), SIG_DFL) << number;
    }
}

// As under nohup: a signal ignored when the watch begins is left ignored, and stops nothing.
TEST(InterruptWatchTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    signal(SIGHUP, SIG_IGN);
    std::stop_source stop;
    {
        const InterruptWatch watch(stop, std::stop_source());
        EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
        ASSERT_EQ(raise(SIGHUP), 0);
        EXPECT_EQ(watch.Signal(), 0);
    }
    EXPECT_FALSE(stop.stop_requested());
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    signal(SIGHUP, SIG_DFL);
}

}  // namespace
