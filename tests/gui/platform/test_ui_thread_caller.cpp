#include "gui/platform/ui_thread_caller.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs the receiver's event loop until `done` holds, so queued calls from the worker get handled.
void PumpUntil(const std::atomic<bool>& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(UiThreadCallerTest, CallWaitsForItsResultOnTheReceiverThread)
{
    QObject receiver;
    UiThreadCaller calls(&receiver);
    std::vector<int> seen;  // touched on the receiver's thread only
    std::atomic<bool> done{false};
    std::vector<int> results;
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i) {
            results.push_back(calls.Call<int>(
                [&, i] {
                    EXPECT_EQ(QThread::currentThread(), receiver.thread());
                    seen.push_back(i);
                    return i * 10;
                },
                -1));
            // What the call stored is in place once it returns.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(i));
        }
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(results, (std::vector<int>{10, 20, 30}));
}

TEST(UiThreadCallerTest, PostArrivesLaterOnTheReceiverThread)
{
    QObject receiver;
    UiThreadCaller calls(&receiver);
    int handled = 0;
    calls.Post([&] { handled = 7; });
    EXPECT_EQ(handled, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 7);
}

// The owner's way out: a call waiting when the calls close returns its fallback at once, a call
// made afterwards does not wait either, and calls queued before the close never run.
TEST(UiThreadCallerTest, CloseAnswersWaitingAndLaterCallsAndDropsQueuedOnes)
{
    QObject receiver;
    UiThreadCaller calls(&receiver);
    bool queuedRan = false;
    calls.Post([&] { queuedRan = true; });
    std::atomic<bool> waiting{false};
    int waitingResult = 0;
    int laterResult = 0;
    bool laterRan = false;
    std::thread worker([&] {
        waiting = true;
        waitingResult = calls.Call<int>([] { return 1; }, -1);
        laterResult = calls.Call<int>([&] { laterRan = true; return 2; }, -2);
    });
    while (!waiting)
        std::this_thread::yield();
    // The worker's call is queued or about to be; either way it must not run.
    calls.Close();
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(waitingResult, -1);
    EXPECT_EQ(laterResult, -2);
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(queuedRan);
}

TEST(UiThreadCallerTest, ACallFromTheReceiverThreadRunsAtOnce)
{
    QObject receiver;
    UiThreadCaller calls(&receiver);
    EXPECT_EQ(calls.Call<int>([] { return 5; }, -1), 5);
    calls.Close();
    EXPECT_EQ(calls.Call<int>([] { return 5; }, -1), -1);
}

}  // namespace
