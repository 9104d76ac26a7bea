#pragma once

#include "core/files/load_observer.h"

class UiThreadCaller;

// A loading run's observer on the worker's side: hands every call to `target` on the UI thread
// and waits for it. Once the calls are closed, everything is dropped.
class UiLoadObserver : public LoadObserver {
public:
    UiLoadObserver(UiThreadCaller& calls, LoadObserver& target);

    void FileCount(std::size_t count) override;
    void FileStarted(const std::string& path, std::size_t index) override;

private:
    UiThreadCaller& m_calls;
    LoadObserver& m_target;
};
