/*
 * Passes messages from a worker thread to a handler on the receiver's thread, and takes messages
 * from a plain queue. Send blocks the worker until the handler has returned and hands back its
 * result, while Post only queues the message. The receiver's thread therefore has to keep handling
 * events for as long as a worker may be sending.
 */
#include "gui/platform/ui_message_port.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include "core/platform/thread_message_queue.h"
#include "core/platform/win_messages.h"

namespace {

// Runs the receiver's event loop until `done` holds, so queued calls from the worker get handled.
void PumpUntil(const std::atomic<bool>& done)
{
    // Setting `done` posts no event, so this polls instead of sleeping until the next event, which
    // might never come.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(UiMessagePortTest, SendWaitsForTheHandlerOnTheReceiverThread)
{
    QObject receiver;
    std::vector<unsigned> seen;
    // Neither this nor `seen` is atomic: the worker reads `stored` only after Send has returned,
    // when the handler is finished with it.
    int stored = 0;
    UiMessagePort port(&receiver, [&](unsigned message, std::uintptr_t wParam, std::intptr_t) {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        seen.push_back(message);
        stored = static_cast<int>(wParam);  // what the worker must see when Send returns
        return std::intptr_t{7};
    });

    std::atomic<bool> done{false};
    std::vector<int> observed;
    std::intptr_t result = 0;
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i) {
            result = port.Send(WM_USER + 2, static_cast<std::uintptr_t>(i * 10), i);
            observed.push_back(stored);
        }
        done = true;
    });
    // Pumping has to come before the join. A join first would block the very thread that must run
    // the handler, and Send would never return.
    PumpUntil(done);
    worker.join();

    EXPECT_EQ(seen, (std::vector<unsigned>{WM_USER + 2, WM_USER + 2, WM_USER + 2}));
    EXPECT_EQ(observed, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(result, 7);
}

TEST(UiMessagePortTest, PostArrivesLaterOnTheReceiverThread)
{
    QObject receiver;
    int handled = 0;
    UiMessagePort port(&receiver, [&](unsigned, std::uintptr_t wParam, std::intptr_t) {
        handled = static_cast<int>(wParam);
        return std::intptr_t{0};
    });
    port.Post(WM_USER + 1, kStopCode, 0);
    // Even when posted from the receiver's own thread, the message is not handled inside Post but
    // waits for the event loop.
    EXPECT_EQ(handled, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, static_cast<int>(kStopCode));
}

TEST(ThreadMessageQueueTest, PeekTakesOneMessageAtATimeInOrder)
{
    ThreadMessageQueue queue;
    EXPECT_FALSE(queue.Peek());
    queue.Post(WM_QUIT, kStopCode);
    queue.Post(WM_USER);
    const auto first = queue.Peek();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message, WM_QUIT);
    EXPECT_EQ(first->wParam, kStopCode);
    // The second Peek already yields the next message, so the first one removed what it returned.
    EXPECT_EQ(queue.Peek()->message, WM_USER);
    EXPECT_FALSE(queue.Peek());
}

}  // namespace
