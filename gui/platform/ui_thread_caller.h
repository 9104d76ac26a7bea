#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QThread;

// Carries calls from a worker thread to the thread of a QObject (the dialog's UI thread), where
// they run in the order made. Call waits until its call has run there; Post does not wait.
//
// Close ends the traffic for good, and nothing then waits or runs: a call made after it, or one
// waiting when it comes, returns at once with its fallback, and a call queued before it that
// arrives later is dropped. So an owner that closes before it joins its worker never hangs on a
// worker waiting for it, and no call reaches the owner once it has begun to go away. Only Close
// touches the receiver's lifetime: the worker never tests the receiver itself.
class UiThreadCaller {
public:
    explicit UiThreadCaller(QObject* receiver);
    ~UiThreadCaller();
    UiThreadCaller(const UiThreadCaller&) = delete;
    UiThreadCaller& operator=(const UiThreadCaller&) = delete;

    // Runs `call` on the receiver's thread and returns what it returned; `fallback` when closed.
    template <typename Result>
    Result Call(std::function<Result()> call, Result fallback)
    {
        // The answer goes into storage the call owns too: after a close the worker goes on
        // without it while the call may still be running.
        auto answer = std::make_shared<std::optional<Result>>();
        const bool ran = Run([call = std::move(call), answer] { *answer = call(); });
        return ran && *answer ? **answer : fallback;
    }
    // Runs `call` on the receiver's thread; false when closed before it could end.
    bool Run(std::function<void()> call);
    void Post(std::function<void()> call);
    // Called on the receiver's thread.
    void Close();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
    };

    bool Queue(std::function<void()> call);

    std::shared_ptr<Shared> m_shared;
    QObject* m_receiver;
    QThread* m_receiverThread;
};
