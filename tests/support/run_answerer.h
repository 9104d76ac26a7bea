#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/platform/dialog_builder.h"
#include "gui/run/dlg_convert.h"
#include "gui/run/dlg_overwrite.h"
#include "gui/run/dlg_run_failures.h"
#include "gui/run/run_dialog_ids.h"
#include "core/run/overwrite_answer.h"

// Answers whatever the run puts up: every overwrite question with "Yes to all", the list of files
// not converted by closing it (so that a run that fails files ends its test rather than waits),
// and the progress dialog, once it shows "Done", with its button.
class RunAnswerer {
public:
    RunAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<CDlgOverwrite*>(modal)) {
                ++questions;
                QTest::mouseClick(DlgItem<QPushButton>(question, OverwriteButtonId(OverwriteAnswer::YesToAll)), Qt::LeftButton);
            } else if (auto* list = qobject_cast<CDlgRunFailures*>(modal)) {
                list->reject();
            } else if (auto* progress = qobject_cast<CDlgConvert*>(modal); progress && progress->IsDone()) {
                succeeded = progress->Succeeded();
                failed = progress->Failed();
                QTest::mouseClick(DlgItem<QPushButton>(progress, IDC_CONVERT_CANCEL), Qt::LeftButton);
            }
        });
        m_timer.start(5);
    }

    int questions = 0;
    int succeeded = -1;
    int failed = -1;

private:
    QTimer m_timer;
};
