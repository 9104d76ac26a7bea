#pragma once

#include <functional>

#include <QString>
#include <QUrl>

// Opens a target the way the desktop does: a web address in the browser, a "mailto:" address in
// the mail program, a folder or file in its application. Failures are not reported.
void ShellOpen(const QString& target);

// Lets tests see what would be opened without launching anything; an empty hook restores the
// desktop's opener.
using ShellOpenHook = std::function<void(const QUrl& url)>;
void SetShellOpenHook(ShellOpenHook hook);
