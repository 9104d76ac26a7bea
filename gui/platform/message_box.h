#pragma once

#include <functional>

#include <QString>

class QWidget;

enum class MbIcon { Warning, Error, Question, Information };
enum class MbButtons { Ok, YesNo };

// Results, with the values callers have always compared against.
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The program's one message box: application name as title. Returns IDOK, IDYES or IDNO.
int ShowMessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons = MbButtons::Ok);

// Lets tests see and answer message boxes without a modal loop; an empty hook restores the box.
using MessageBoxHook = std::function<int(const QString& text, MbIcon icon, MbButtons buttons)>;
void SetMessageBoxHook(MessageBoxHook hook);
