#include "gui/run/dlg_run_failures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "core/resources/string_table.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/one_line_text.h"
#include "gui/resources/dialog_templates.h"

namespace {

constexpr int kIdHeading = 1050;
constexpr int kIdList = 1051;
constexpr int kIdCopy = 1052;

constexpr DialogItem kFailureItems[] = {
    {kIdHeading, ControlKind::Static, "", 7, 7, 310, 8, kStyleNone},
    {kIdList, ControlKind::Edit, "", 7, 18, 310, 112, kMultiline | kReadOnly | kBorder | kVScroll | kTabStop},
    {kIdCopy, ControlKind::PushButton, "Copy", 212, 137, 50, 14, kTabStop},
    {kOkButtonId, ControlKind::PushButton, "OK", 267, 137, 50, 14, kDefault | kTabStop},
};

}  // namespace

const DialogTemplate kDlgRunFailures143{143, "Not Converted", 324, 158, kFailureItems};

CDlgRunFailures::CDlgRunFailures(const std::vector<FailedFile>& failures, QWidget* parent)
    : CMyDlgBase(kDlgRunFailures143, parent, false)
{
    DlgItem<QLabel>(this, kIdHeading)->setText(LoadString(IDS_NOT_CONVERTED));
    QStringList lines;
    for (const FailedFile& failure : failures)
        lines.append(OneLineText(failure.path) + QStringLiteral(": ") + OneLineText(failure.reason));
    auto* list = DlgItem<QTextEdit>(this, kIdList);
    // Long paths scroll sideways rather than wrap, so that each line is one file.
    list->setLineWrapMode(QTextEdit::NoWrap);
    list->setPlainText(lines.join(u'\n'));
    connect(DlgItem<QPushButton>(this, kIdCopy), &QPushButton::clicked, this, &CDlgRunFailures::OnCopy);
}

void CDlgRunFailures::OnCopy()
{
    QGuiApplication::clipboard()->setText(DlgItem<QTextEdit>(this, kIdList)->toPlainText() + u'\n');
}
