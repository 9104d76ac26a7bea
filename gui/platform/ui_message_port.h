#pragma once

#include <functional>

#include <QPointer>

#include "core/platform/message_target.h"

class QObject;

// Delivers a worker's messages to a handler on the thread of a QObject (the dialog's UI thread).
// Send() blocks the calling worker until the handler has run there.
class UiMessagePort : public MessageTarget {
public:
    using Handler = std::function<std::intptr_t(unsigned, std::uintptr_t, std::intptr_t)>;

    UiMessagePort(QObject* receiver, Handler handler);

    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    QPointer<QObject> m_receiver;
    Handler m_handler;
};
