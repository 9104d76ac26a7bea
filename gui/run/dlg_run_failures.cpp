/*
 * Sorts a run's listed files into failed, kept and larger ones and shows them as text, with a
 * button that copies it. The constructor does all the work once and keeps no reference to its
 * argument; OnCopy reads the list control back, so the copy matches what is shown.
 */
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
#include "gui/run/run_dialog_ids.h"

namespace {

constexpr DialogItem kFailureItems[] = {
    {IDC_FAILURES_HEADING, ControlKind::Static, "", 7, 7, 310, 8, kStyleNone},
    {IDC_FAILURES_LIST, ControlKind::Edit, "", 7, 18, 310, 112, kMultiline | kReadOnly | kBorder | kVScroll | kTabStop},
    {IDC_FAILURES_COPY, ControlKind::PushButton, "Copy", 212, 137, 50, 14, kTabStop},
    {kOkButtonId, ControlKind::PushButton, "OK", 267, 137, 50, 14, kDefault | kTabStop},
};

// `section` under its heading, a line apart from what comes before it.
void AppendSection(QStringList& lines, int heading, const QStringList& section)
{
    if (section.empty())
        return;
    // The first section gets no blank line, so it starts right under the dialog's heading.
    if (!lines.empty())
        lines.append(QString());
    lines.append(LoadString(heading));
    lines.append(section);
}

}  // namespace

const DialogTemplate kDlgRunFailures143{143, "Not Converted", 324, 158, kFailureItems};

CDlgRunFailures::CDlgRunFailures(const std::vector<FailedFile>& failures, QWidget* parent)
    : CMyDlgBase(kDlgRunFailures143, parent, false)
{
    QStringList lines;
    QStringList kept;
    QStringList larger;
    // The larger flag is tested first, so an entry that carries it never reaches the kept section.
    for (const FailedFile& failure : failures) {
        const QString reasoned = OneLineText(failure.path) + QStringLiteral(": ") + OneLineText(failure.reason);
        if (failure.larger)
            larger.append(reasoned);
        else if (failure.kept.empty())
            lines.append(reasoned);
        else
            kept.append(OneLineText(failure.path) + QStringLiteral(" (kept ") + OneLineText(failure.kept) + u')');
    }
    // Worked out before AppendSection adds to lines. An empty vector would pass as larger only
    // too, but CDlgConvert opens this dialog only with entries.
    const bool largerOnly = lines.empty() && kept.empty();
    DlgItem<QLabel>(this, IDC_FAILURES_HEADING)->setText(LoadString(largerOnly ? IDS_LARGER_FILES : IDS_NOT_CONVERTED));
    if (largerOnly)
        setWindowTitle(LoadString(IDS_LARGER_FILES_TITLE));
    // Two failures and one kept file give two lines, a blank, the kept heading and the kept line.
    AppendSection(lines, IDS_KEPT_FILES, kept);
    if (largerOnly)
        lines = larger;  // their heading stands above the list
    else
        AppendSection(lines, IDS_LARGER_FILES, larger);
    auto* list = DlgItem<QTextEdit>(this, IDC_FAILURES_LIST);
    // Long paths scroll sideways rather than wrap, so that each line is one file.
    list->setLineWrapMode(QTextEdit::NoWrap);
    // Set as plain text, so markup characters in a path show literally.
    list->setPlainText(lines.join(u'\n'));
    connect(DlgItem<QPushButton>(this, IDC_FAILURES_COPY), &QPushButton::clicked, this, &CDlgRunFailures::OnCopy);
}

void CDlgRunFailures::OnCopy()
{
    QGuiApplication::clipboard()->setText(DlgItem<QTextEdit>(this, IDC_FAILURES_LIST)->toPlainText() + u'\n');
}
