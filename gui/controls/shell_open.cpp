#include "gui/controls/shell_open.h"

#include <QDesktopServices>

namespace {

ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}

}  // namespace

void ShellOpen(const QString& target)
{
    const QUrl url = QUrl::fromUserInput(target);
    if (Hook())
        Hook()(url);
    else
        QDesktopServices::openUrl(url);
}

void SetShellOpenHook(ShellOpenHook hook)
{
    Hook() = std::move(hook);
}
