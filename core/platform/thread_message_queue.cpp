/*
 * Hands messages between threads in first-in, first-out order under one mutex; an empty queue
 * returns at once instead of waiting.
 */
#include "core/platform/thread_message_queue.h"

void ThreadMessageQueue::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back({message, wParam, lParam});
}

std::optional<ThreadMessage> ThreadMessageQueue::Peek()
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    // Copied first, because pop_front destroys the element.
    ThreadMessage front = m_messages.front();
    m_messages.pop_front();
    return front;
}
