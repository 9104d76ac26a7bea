#include "gui/platform/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::Icon ToQt(MbIcon icon)
{
    switch (icon) {
    case MbIcon::Warning: return QMessageBox::Warning;
    case MbIcon::Error: return QMessageBox::Critical;
    case MbIcon::Question: return QMessageBox::Question;
    case MbIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MbButtons buttons)
{
    switch (buttons) {
    case MbButtons::Ok: return QMessageBox::Ok;
    case MbButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    // Escape and the close box answer Cancel.
    case MbButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The box wraps its text at spaces only, so a long path or name would run out of it. An invisible
// break chance after each separator, and inside any run still longer than a line can hold, lets it
// wrap there too.
QString Wrappable(const QString& text)
{
    constexpr qsizetype kLongestRun = 40;
    constexpr QChar kBreakChance(0x200B);
    QString wrappable;
    wrappable.reserve(text.size() + text.size() / 8);
    qsizetype run = 0;
    for (const QChar c : text) {
        wrappable += c;
        run = c.isSpace() ? 0 : run + 1;
        if (c == QLatin1Char('/') || run == kLongestRun) {
            wrappable += kBreakChance;
            run = 0;
        }
    }
    return wrappable;
}

}  // namespace

MbResult ShowMessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons)
{
    if (Hook())
        return Hook()(text, icon, buttons);
    QMessageBox box(ToQt(icon), QCoreApplication::applicationName(), Wrappable(text), ToQt(buttons), parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return MbResult::Yes;
    case QMessageBox::No: return MbResult::No;
    case QMessageBox::Cancel: return MbResult::Cancel;
    default: return MbResult::Ok;
    }
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}
