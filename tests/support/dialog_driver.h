#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QApplication>
#include <QString>
#include <QTimer>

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
