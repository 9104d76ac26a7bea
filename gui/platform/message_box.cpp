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

}  // namespace

MbResult ShowMessageBox(QWidget* parent, const QString& text, MbIcon icon, MbButtons buttons)
{
    if (Hook())
        return Hook()(text, icon, buttons);
    const auto standard = buttons == MbButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(ToQt(icon), QCoreApplication::applicationName(), text, standard, parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return MbResult::Yes;
    case QMessageBox::No: return MbResult::No;
    default: return MbResult::Ok;
    }
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}
