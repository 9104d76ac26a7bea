/*
 * Converts a job's files on a worker thread while the window shows how far it has got. The first
 * show starts the worker, whose observer calls come back here on the UI thread: FileStarted,
 * AskOverwrite, FileFinished, and RunFinished at the end. The counters and the failure list change
 * only in those calls, so they carry no lock. Until RunFinished sets kDone, Cancel and the close
 * box merely request a stop; afterwards they close the window.
 */
#include "gui/run/dlg_convert.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "core/failures/failure_text.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "core/run/convert_worker.h"
#include "gui/controls/shell_open.h"
#include "gui/run/run_dialog_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/elided_path.h"
#include "gui/platform/message_box.h"
#include "gui/resources/dialog_templates.h"
#include "gui/run/dlg_overwrite.h"
#include "gui/run/ui_run_observer.h"

namespace {


constexpr DialogItem kConvertItems[] = {
    {IDC_CONVERT_TOP_LINE, ControlKind::Static, "", 7, 7, 277, 8, kAlignCenter},
    {IDC_CONVERT_PATH, ControlKind::Static, "", 7, 17, 197, 8, kStyleNone},
    {IDC_CONVERT_POSITION, ControlKind::Static, "", 207, 17, 77, 8, kAlignRight},
    {IDC_CONVERT_PROGRESS, ControlKind::ProgressBar, nullptr, 7, 27, 277, 10, kStyleNone},
    {IDC_CONVERT_TOTALS, ControlKind::Static, "", 7, 48, 277, 8, kAlignCenter},
    {IDC_CONVERT_OPEN_DIRECTORY, ControlKind::PushButton, "Open Directory", 78, 70, 65, 14, kTabStop},
    {IDC_CONVERT_CANCEL, ControlKind::PushButton, "Cancel", 148, 70, 65, 14, kTabStop},
};

}  // namespace

// The extern declaration in dialog_templates.h gives this const external linkage. Without that
// include it would be private to this source, and the name declared there would stay undefined.
const DialogTemplate kDlgConvert136{136, "Convert", 291, 91, kConvertItems};

CDlgConvert::CDlgConvert(RunJob job, QWidget* parent)
    : ProgressDialog(kDlgConvert136, parent), m_job(std::make_shared<const RunJob>(std::move(job)))
{
    connect(DlgItem<QPushButton>(this, IDC_CONVERT_CANCEL), &QPushButton::clicked, this, &CDlgConvert::OnCancel);
    connect(DlgItem<QPushButton>(this, IDC_CONVERT_OPEN_DIRECTORY), &QPushButton::clicked, this, &CDlgConvert::OnOpenDirectory);
}

void CDlgConvert::showEvent(QShowEvent* event)
{
    ProgressDialog::showEvent(event);
    // A hidden window can be shown again; the flag keeps that from starting a second run.
    if (!m_started) {
        m_started = true;
        StartRun();
    }
}

void CDlgConvert::StartRun()
{
    DlgItem<QPushButton>(this, IDC_CONVERT_CANCEL)->setText(LoadString(IDS_CANCEL));
    const int count = static_cast<int>(m_job->files.size());
    auto* progress = DlgItem<QProgressBar>(this, IDC_CONVERT_PROGRESS);
    // A range of 0..0 would turn the bar into a busy indicator.
    progress->setRange(0, std::max(count, 1));
    progress->setValue(0);
    ShowTotals();
    m_state = kRunning;
    // The lambda holds its own reference to the job because the members of this class are
    // destroyed before the base class destructor, which joins the worker, runs.
    StartWorker([this, job = m_job](std::stop_token stop) {
        UiRunObserver observer(Calls(), *this);
        ConvertWorker(*job, observer, stop);
    });
}

void CDlgConvert::FileStarted(const PlannedFile& file)
{
    ShowElidedPath(DlgItem<QLabel>(this, IDC_CONVERT_PATH), file.output);
    const int count = static_cast<int>(m_job->files.size());
    DlgItem<QLabel>(this, IDC_CONVERT_POSITION)->setText(QStringLiteral("%1/%2").arg(file.index + 1).arg(count));
    // Counted at the start of a file: with 4 files, index 3 shows 4/4 and a full bar while the
    // last one is still under way.
    DlgItem<QProgressBar>(this, IDC_CONVERT_PROGRESS)->setValue(file.index + 1);
}

OverwriteAnswer CDlgConvert::AskOverwrite(const PlannedFile& file)
{
    // Owned by this dialog, not by the stack: the dialog, and with it the question, may be
    // destroyed while the question waits for its answer. Nothing of this dialog is touched then.
    const QPointer<CDlgOverwrite> question = new CDlgOverwrite(this);
    question->SetPath(file.output);
    const bool answered = question->exec() == QDialog::Accepted;
    if (!question)
        return OverwriteAnswer::Cancel;
    // Deletion waits for the event loop, so Answer() can still be read on the next line.
    question->deleteLater();
    return answered ? question->Answer() : OverwriteAnswer::Cancel;
}

void CDlgConvert::FileFinished(const PlannedFile& file, const FileResult& result)
{
    // Whatever was not converted counts as failed, a skipped file included. A converted file with
    // a warning counts as a success yet still joins m_failures, so the list can be longer than
    // m_failed.
    ++(result.outcome == FileOutcome::Converted ? m_succeeded : m_failed);
    if (result.outcome == FileOutcome::Failed)
        m_failures.push_back({file.input, FailureText(result.failure)});
    else if (result.outcome == FileOutcome::Skipped)
        m_failures.push_back({file.input, FailureText(result.failure), result.kept});
    else if (result.warning)
        m_failures.push_back({file.input,
                              "written at quality " + std::to_string(result.quality) + ", " + FailureText(result.warning),
                              {},
                              true});
    ShowTotals();
}

void CDlgConvert::RunFinished(const RunSummary& summary)
{
    // The UI thread blocks here until the worker ends, so this has to be the worker's last call
    // and one it does not wait for; otherwise each thread would wait for the other. Setting kDone
    // next lets close() get through closeEvent.
    JoinWorker();
    m_state = kDone;
    // A run that stopped itself (a full disk) says why where the file names stood.
    auto* topLine = DlgItem<QLabel>(this, IDC_CONVERT_TOP_LINE);
    topLine->setText(QString::fromStdString(summary.stopReason));
    topLine->setToolTip(topLine->text());
    auto* button = DlgItem<QPushButton>(this, IDC_CONVERT_CANCEL);
    button->setEnabled(true);
    button->setText(LoadString(IDS_DONE));
    button->setFocus();
    // Kept and larger files alone open the list only after a run that went to its end: a stopped
    // run closes itself unless something failed.
    const bool failed = std::any_of(m_failures.begin(), m_failures.end(),
                                    [](const FailedFile& file) { return file.kept.empty() && !file.larger; });
    // With only kept files, a full run opens the list and a stopped one closes. A full run with
    // nothing to list takes neither branch and stays open.
    if (failed || (!m_failures.empty() && !summary.stopped))
        ShowFailures(summary.stopped);
    else if (summary.stopped)
        close();
}

void CDlgConvert::ShowFailures(bool stopped)
{
    auto* failures = new CDlgRunFailures(m_failures, this);
    failures->setAttribute(Qt::WA_DeleteOnClose);
    if (stopped)
        connect(failures, &QDialog::finished, this, &QWidget::close);
    failures->open();
}

void CDlgConvert::OnCancel()
{
    if (m_state == kDone) {
        close();
        return;
    }
    // Stays disabled until RunFinished turns it into the Done button, as the stop takes effect
    // only between files.
    DlgItem<QPushButton>(this, IDC_CONVERT_CANCEL)->setEnabled(false);
    RequestStop();
}

void CDlgConvert::OnOpenDirectory()
{
    const std::string folder = OutputFolderOf(m_job->record, m_job->options);
    if (ShellOpen(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder)))))
        return;
    ShowMessageBox(this, LoadString(IDS_OPEN_FOLDER_FAILED).replace(QStringLiteral("%s"), QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()))),
                   MbIcon::Warning);
}

void CDlgConvert::closeEvent(QCloseEvent* event)
{
    if (m_state == kDone) {
        ProgressDialog::closeEvent(event);
        return;
    }
    // Refusing the close keeps the dialog there for the worker's remaining calls; RunFinished sees
    // to the closing of a stopped run.
    RequestStop();
    event->ignore();
}

void CDlgConvert::ShowTotals()
{
    DlgItem<QLabel>(this, IDC_CONVERT_TOTALS)->setText(QString::fromStdString(TotalsText(m_succeeded, m_failed)));
}
