/*
 * Passes a worker's progress calls to the target through UiThreadCaller::Run; each lambda holds a
 * reference to the target and copies of the arguments.
 */
#include "gui/filelist/ui_load_observer.h"

#include "gui/platform/ui_thread_caller.h"

UiLoadObserver::UiLoadObserver(UiThreadCaller& calls, LoadObserver& target) : m_calls(calls), m_target(target)
{
}

void UiLoadObserver::FileCount(std::size_t count)
{
    m_calls.Run([&target = m_target, count] { target.FileCount(count); });
}

void UiLoadObserver::FileStarted(const std::string& path, std::size_t index)
{
    m_calls.Run([&target = m_target, path, index] { target.FileStarted(path, index); });
}
