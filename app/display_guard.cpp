#include "app/display_guard.h"

#include <cstdio>
#include <cstdlib>

QtMessageHandler DisplayGuard::s_previous = nullptr;

DisplayGuard::DisplayGuard()
{
    s_previous = qInstallMessageHandler(&DisplayGuard::OnMessage);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(s_previous);
}

void DisplayGuard::OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        s_previous(type, context, message);
        return;
    }
    // The only fatal error while QApplication starts is a platform that cannot be set up: no
    // display, or one that cannot be reached. Nothing has been written yet, so nothing is lost by
    // leaving at once.
    std::fputs("kestrova: no display to open the window on (DISPLAY or WAYLAND_DISPLAY is unset or cannot be "
               "reached); kestrova-batch converts without one\n",
               stderr);
    std::_Exit(kNoDisplayStatus);
}
