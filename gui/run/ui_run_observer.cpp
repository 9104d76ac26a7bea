#include "gui/run/ui_run_observer.h"

#include "gui/platform/ui_thread_caller.h"

// The calls take copies: after a close the worker may go on and drop its job while a call still
// runs on the UI thread.

UiRunObserver::UiRunObserver(UiThreadCaller& calls, RunObserver& target) : m_calls(calls), m_target(target)
{
}

void UiRunObserver::FileStarted(const PlannedFile& file)
{
    m_calls.Run([&target = m_target, file] { target.FileStarted(file); });
}

OverwriteAnswer UiRunObserver::AskOverwrite(const PlannedFile& file)
{
    return m_calls.Call<OverwriteAnswer>([&target = m_target, file] { return target.AskOverwrite(file); },
                                         OverwriteAnswer::Cancel);
}

void UiRunObserver::FileFinished(const PlannedFile& file, const FileResult& result)
{
    m_calls.Run([&target = m_target, file, result] { target.FileFinished(file, result); });
}

void UiRunObserver::RunFinished(const RunSummary& summary)
{
    m_calls.Post([&target = m_target, summary] { target.RunFinished(summary); });
}
