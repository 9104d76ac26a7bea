/*
 * Brings a message to the receiver's thread, either waiting for the handler's result or queueing
 * it and returning at once. Both ways do nothing when the receiver is already gone, and Send then
 * returns 0.
 */
#include "gui/platform/ui_message_port.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

UiMessagePort::UiMessagePort(QObject* receiver, Handler handler)
    : m_receiver(receiver), m_handler(std::move(handler))
{
}

std::intptr_t UiMessagePort::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!m_receiver)
        return 0;
    // A blocking queued call from the receiver's own thread would wait for itself.
    if (QThread::currentThread() == m_receiver->thread())
        return m_handler(message, wParam, lParam);
    std::intptr_t result = 0;
    // Blocking keeps the captured locals alive while the handler runs.
    QMetaObject::invokeMethod(
        m_receiver.data(), [&] { result = m_handler(message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
}

void UiMessagePort::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!m_receiver)
        return;
    // The handler is copied, since the queued call can run after this port is destroyed.
    QMetaObject::invokeMethod(
        m_receiver.data(), [handler = m_handler, message, wParam, lParam] { handler(message, wParam, lParam); },
        Qt::QueuedConnection);
}
