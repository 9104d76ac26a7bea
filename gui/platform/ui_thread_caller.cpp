#include "gui/platform/ui_thread_caller.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

UiThreadCaller::UiThreadCaller(QObject* receiver)
    : m_shared(std::make_shared<Shared>()), m_receiver(receiver), m_receiverThread(receiver->thread())
{
}

UiThreadCaller::~UiThreadCaller()
{
    Close();
}

bool UiThreadCaller::Run(std::function<void()> call)
{
    // A queued call from the receiver's own thread would wait for itself.
    if (QThread::currentThread() == m_receiverThread) {
        if (m_shared->closed)
            return false;
        call();
        return true;
    }
    auto ended = std::make_shared<bool>(false);
    const bool queued = Queue([shared = m_shared, ended, call = std::move(call)] {
        call();
        const std::lock_guard lock(shared->mutex);
        *ended = true;
        shared->changed.notify_all();
    });
    if (!queued)
        return false;
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return *ended || m_shared->closed; });
    return *ended;
}

void UiThreadCaller::Post(std::function<void()> call)
{
    Queue(std::move(call));
}

void UiThreadCaller::Close()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->changed.notify_all();
}

// Queued under the lock, so the receiver cannot be closed, and so cannot go away, meanwhile. The
// queued call looks again when it arrives.
bool UiThreadCaller::Queue(std::function<void()> call)
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->closed)
        return false;
    QMetaObject::invokeMethod(
        m_receiver,
        [shared = m_shared, call = std::move(call)] {
            {
                const std::lock_guard arrived(shared->mutex);
                if (shared->closed)
                    return;
            }
            call();
        },
        Qt::QueuedConnection);
    return true;
}
