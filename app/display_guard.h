#pragma once

#include <QtGlobal>

// Held while QApplication starts. Without a display Qt gives up with a fatal message and aborts;
// the program then says instead that it needs one, on stderr, and exits with status 2, as
// commands do for a usage problem. Other messages go where they went before.
class DisplayGuard {
public:
    static constexpr int kNoDisplayStatus = 2;

    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    static void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static QtMessageHandler s_previous;
};
