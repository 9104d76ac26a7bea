#pragma once

#include <memory>
#include <vector>

#include "core/run/run_job.h"
#include "core/run/run_observer.h"
#include "gui/platform/progress_dialog.h"
#include "gui/run/dlg_run_failures.h"

// The progress dialog of a conversion run. Showing it starts the worker over the job; it shows the
// file under way and the totals, asks the overwrite questions, and stops the run between files on
// Cancel or the close box. It never closes while its worker runs: a run stopped early closes it
// by itself, a full run leaves it open showing "Done". A run with files that failed (not those
// kept by an overwrite answer) then lists them over it; a stopped run closes once the list is
// closed. "Open Directory" says so when nothing could open the folder. The observer calls come on
// the UI thread.
class CDlgConvert : public ProgressDialog, private RunObserver {
    Q_OBJECT
public:
    explicit CDlgConvert(RunJob job, QWidget* parent = nullptr);

    int Succeeded() const { return m_succeeded; }
    int Failed() const { return m_failed; }
    bool IsDone() const { return m_state == kDone; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum State { kRunning = 0, kDone = 1 };

    void StartRun();
    void FileStarted(const PlannedFile& file) override;
    OverwriteAnswer AskOverwrite(const PlannedFile& file) override;
    void FileFinished(const PlannedFile& file, const FileResult& result) override;
    void RunFinished(const RunSummary& summary) override;
    void OnCancel();
    void OnOpenDirectory();
    void ShowTotals();
    void ShowFailures(bool stopped);

    // Shared with the worker, which may outlive this part of the dialog by a moment.
    std::shared_ptr<const RunJob> m_job;
    State m_state = kRunning;
    bool m_started = false;
    int m_succeeded = 0;
    int m_failed = 0;
    std::vector<FailedFile> m_failures;
};
