#pragma once

#include <functional>

#include <QString>

class QWidget;

enum class MbIcon { Warning, Error, Question, Information };
enum class MbButtons { Ok, YesNo, YesNoCancel };
enum class MbResult { Ok, Yes, No, Cancel };

// The program's one message box: application name as title. Returns the button pressed.
MbResult ShowMessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons = MbButtons::Ok);

// Lets tests see and answer message boxes without a modal loop; an empty hook restores the box.
using MessageBoxHook = std::function<MbResult(const QString& text, MbIcon icon, MbButtons buttons)>;
void SetMessageBoxHook(MessageBoxHook hook);
