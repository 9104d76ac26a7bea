#pragma once

#include <functional>

#include <QString>
#include <QUrl>

// Opens a target the way the desktop does: a web address in the browser, a "mailto:" address in
// the mail program, a folder or file in its application. False when nothing could be started for
// it; the caller decides whether that is worth a word.
bool ShellOpen(const QString& target);
bool ShellOpen(const QUrl& url);

// Lets tests see what would be opened without launching anything, and say whether it could be;
// an empty hook restores the desktop's opener.
using ShellOpenHook = std::function<bool(const QUrl& url)>;
void SetShellOpenHook(ShellOpenHook hook);
