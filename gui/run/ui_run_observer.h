#pragma once

#include "core/run/run_observer.h"

class UiThreadCaller;

// A run's observer on the worker's side: hands every call to `target` on the UI thread and waits
// for it, except the end, which is posted. Once the calls are closed, a question is answered
// Cancel (the file is kept and the run stops) and everything else is dropped.
class UiRunObserver : public RunObserver {
public:
    UiRunObserver(UiThreadCaller& calls, RunObserver& target);

    void FileStarted(const PlannedFile& file) override;
    OverwriteAnswer AskOverwrite(const PlannedFile& file) override;
    void FileFinished(const PlannedFile& file, const FileResult& result) override;
    void RunFinished(const RunSummary& summary) override;

private:
    UiThreadCaller& m_calls;
    RunObserver& m_target;
};
