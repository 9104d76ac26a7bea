#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

struct ThreadMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// The queue of one worker thread. The dialog posts to it from the UI thread; the worker takes at
// most one message before each file, so a stop lands between files and never inside one.
class ThreadMessageQueue {
public:
    void Post(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Removes and returns the oldest message, if any.
    std::optional<ThreadMessage> Peek();

private:
    std::mutex m_mutex;
    std::deque<ThreadMessage> m_messages;
};
