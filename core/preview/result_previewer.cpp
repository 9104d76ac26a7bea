/*
 * Passes the newest request from the caller to a worker thread through one slot guarded by
 * m_mutex. Raising m_abandon makes a conversion under way give up early, and the worker lowers it
 * as it takes the next request. A result whose number is no longer the latest is dropped.
 */
#include "core/preview/result_previewer.h"

#include <utility>

ResultPreviewer::ResultPreviewer(Done done)
    : m_done(std::move(done)), m_thread([this](std::stop_token stop) { Serve(stop); })
{
}

ResultPreviewer::~ResultPreviewer()
{
    m_abandon = true;
    m_thread.request_stop();
}

unsigned ResultPreviewer::Request(RunJob job, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    m_pending = Pending{std::move(job), index, ++m_latest};
    m_abandon = true;
    m_wake.notify_one();
    return m_latest;
}

void ResultPreviewer::Serve(std::stop_token stop)
{
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_pending.has_value(); }))
                return;
            pending = std::move(*m_pending);
            m_pending.reset();
            m_abandon = false;
        }
        const std::vector<ResultPreview> previews = PreviewResults(pending.job, pending.index, m_abandon);
        // Held while delivering, so that no later request slips in between the check and `done`.
        std::lock_guard lock(m_mutex);
        // `m_done` runs with m_mutex held, so it must not call Request, which locks it too.
        if (pending.number == m_latest && !stop.stop_requested())
            m_done(pending.number, previews);
    }
}
