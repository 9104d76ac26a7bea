#pragma once

#include <cstdint>

// Where a worker reports to. Send() returns only after the receiver has handled the message, so
// pointers passed in wParam stay valid during the call and whatever the receiver stores is in
// place when it returns. Post() does not wait.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};
