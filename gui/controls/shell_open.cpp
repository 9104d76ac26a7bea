/*
 * Sends each target through one replaceable hook or, without one, to the desktop.
 */
#include "gui/controls/shell_open.h"

#include <QDesktopServices>

namespace {

ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}

}  // namespace

bool ShellOpen(const QString& target)
{
    // A host name without a scheme gains one here.
    return ShellOpen(QUrl::fromUserInput(target));
}

bool ShellOpen(const QUrl& url)
{
    if (Hook())
        return Hook()(url);
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHook(ShellOpenHook hook)
{
    Hook() = std::move(hook);
}
