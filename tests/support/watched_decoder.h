#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/imaging/source_file.h"

// What the decoders of a WatchedDecoders read, by the paths the user gives: how often each
// source's header was read, and a header read that is held until another one is in.
class HeaderReadLog {
public:
    // The read of `held` waits until the read of `awaited` is in (at most a minute, so that a
    // load that reads one file after the other ends, with HeldReadWasPassed false).
    void Hold(const std::string& held, const std::string& awaited)
    {
        const std::lock_guard lock(m_mutex);
        m_held = held;
        m_awaited = awaited;
    }

    void Read(const std::string& path)
    {
        std::unique_lock lock(m_mutex);
        if (path == m_held)
            m_passed = m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_counts.count(m_awaited) > 0; });
        ++m_counts[path];
        m_changed.notify_all();
    }

    std::map<std::string, int> Counts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_counts;
    }

    // True once a later file's read came in while the held one waited.
    bool HeldReadWasPassed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_passed;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, int> m_counts;
    std::string m_held;
    std::string m_awaited;
    bool m_passed = false;
};

// Decoders in this process that tell a HeaderReadLog of each header they read.
class WatchedDecoder : public ImageDecoder {
public:
    explicit WatchedDecoder(HeaderReadLog& log) : m_log(log) {}

    HeaderResult ReadHeader(const SourceFile& source) override
    {
        m_log.Read(source.Path());
        return m_decoder.ReadHeader(source);
    }

    void ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                     const std::atomic<bool>& abandon) override
    {
        for (std::size_t i = 0; i < sources.size() && !abandon; ++i) {
            reads.started(i);
            reads.done(i, ReadHeader(*sources[i]));
        }
    }

    ConvertOutcome Convert(const ConvertOrder& order, const std::atomic<bool>& abandon) override
    {
        return m_decoder.Convert(order, abandon);
    }

    std::variant<PreviewPicture, PreviewRefusal> Preview(const SourceFile& source, const RectI& area) override
    {
        return m_decoder.Preview(source, area);
    }

private:
    HeaderReadLog& m_log;
    InProcessDecoder m_decoder;
};

// The shared pool's decoders are WatchedDecoders for the life of one object.
class WatchedDecoders {
public:
    WatchedDecoders()
    {
        DecoderPool::Shared().Replace([this] { return std::make_unique<WatchedDecoder>(log); });
    }
    ~WatchedDecoders() { DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{})); }
    WatchedDecoders(const WatchedDecoders&) = delete;
    WatchedDecoders& operator=(const WatchedDecoders&) = delete;

    HeaderReadLog log;
};
