#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/preview/result_preview.h"

// Makes result previews (PreviewResults) on a thread of its own, one at a time, so that a window
// never waits for a conversion. The latest request wins: a request abandons the one under way and
// replaces any still waiting, and a preview is delivered only while no later request was made.
class ResultPreviewer {
public:
    // `done` receives each delivered preview (every output of the file) with the number its
    // request got, on the previewer's thread.
    using Done = std::function<void(unsigned request, const std::vector<ResultPreview>& previews)>;

    explicit ResultPreviewer(Done done);
    // Abandons the preview under way and waits for the thread to end.
    ~ResultPreviewer();
    ResultPreviewer(const ResultPreviewer&) = delete;
    ResultPreviewer& operator=(const ResultPreviewer&) = delete;

    // Asks for the preview of `job`'s file at `index`; returns the request's number, which counts
    // up from 1.
    unsigned Request(RunJob job, std::size_t index);

private:
    struct Pending {
        RunJob job;
        std::size_t index = 0;
        unsigned number = 0;
    };

    void Serve(std::stop_token stop);

    Done m_done;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Pending> m_pending;
    unsigned m_latest = 0;
    std::atomic<bool> m_abandon{false};
    std::jthread m_thread;  // last: it starts once everything it uses is there
};
