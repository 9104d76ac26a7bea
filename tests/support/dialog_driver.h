#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include "gui/dialogs/my_dlg_base.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"

// Drives what the main dialog opens modally, from inside the modal loops it runs.

// Sees every message box instead of showing it and answers it: questions with the queued
// answers (No when none is left), everything else with OK.
class MessageLog {
public:
    struct Shown {
        QString text;
        MbIcon icon;
        MbButtons buttons;
    };

    MessageLog()
    {
        SetMessageBoxHook([this](const QString& text, MbIcon icon, MbButtons buttons) {
            shown.push_back({text, icon, buttons});
            if (buttons == MbButtons::Ok)
                return MbResult::Ok;
            if (answers.empty())
                return MbResult::No;
            const MbResult answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageLog() { SetMessageBoxHook({}); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<Shown> shown;
    std::deque<MbResult> answers;
};

// Runs `action` once on the first modal dialog of type T, as soon as it is up.
template <typename T>
void WhenModalAppears(std::function<void(T&)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        }
    });
    timer->start(5);
}

// Answers the first file dialog that comes up: `look` once, then `choose` (a file or folder) and
// accept, again on later ticks while that very dialog stays up. A file chosen while the dialog's
// name field has the focus is left out of that field (it is taken for the user's typing), and the
// dialog then opens its folder instead of accepting: the focus is taken away first, which on a
// busy machine the dialog may already have handed to the field.
inline void WhenFileDialogAppears(std::function<void(QFileDialog&)> choose, std::function<void(QFileDialog&)> look = {})
{
    struct Answering {
        bool seen = false;
        QPointer<QFileDialog> dialog;
    };
    auto* timer = new QTimer;
    auto answering = std::make_shared<Answering>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, choose, look, answering] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (answering->seen && (!dialog || dialog != answering->dialog)) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!dialog)
            return;
        if (!answering->seen) {
            answering->seen = true;
            answering->dialog = dialog;
            if (look)
                look(*dialog);
        }
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        choose(*dialog);
        static_cast<QDialog*>(dialog)->accept();
        if (!dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// Clicks `opener`, lets `act` work the controls of the modal dialog of type T it opens, and
// clicks that dialog's OK.
template <typename T>
void ThroughDialog(QAbstractButton* opener, std::function<void(T&)> act)
{
    WhenModalAppears<T>([act](T& dialog) {
        act(dialog);
        QTest::mouseClick(DlgItem<QAbstractButton>(&dialog, kOkButtonId), Qt::LeftButton);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
}

// Replaces the text of item `id` of `dialog` key by key: an edit, or the edit of a list that takes typing.
inline void TypeIntoItem(const QWidget& dialog, int id, const QString& text)
{
    auto* combo = DlgItem<QComboBox>(&dialog, id);
    QLineEdit* edit = combo ? combo->lineEdit() : DlgItem<QLineEdit>(&dialog, id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
