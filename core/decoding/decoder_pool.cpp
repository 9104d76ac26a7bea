#include "core/decoding/decoder_pool.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/decoding/in_process_decoder.h"
#include "core/worker/worker_decoder.h"

DecoderPool::Lease::Lease(DecoderPool& pool, std::unique_ptr<ImageDecoder> decoder, unsigned generation)
    : m_pool(&pool), m_decoder(std::move(decoder)), m_generation(generation)
{
}

DecoderPool::Lease::~Lease()
{
    // Moving a lease leaves its pointer null, so only the last holder returns the decoder.
    if (m_decoder)
        m_pool->GiveBack(std::move(m_decoder), m_generation);
}

DecoderPool::DecoderPool(Factory factory) : m_factory(std::move(factory))
{
}

void DecoderPool::Replace(Factory factory)
{
    // Declared before the lock and so destroyed after it: the old decoders end with the mutex
    // free.
    std::vector<std::unique_ptr<ImageDecoder>> idle;
    const std::lock_guard lock(m_mutex);
    m_factory = std::move(factory);
    ++m_generation;
    idle.swap(m_idle);
}

DecoderPool::Factory DecoderPool::Workers(const WorkerLimits& limits)
{
    return [limits] { return std::make_unique<WorkerDecoder>(limits); };
}

DecoderPool::Lease DecoderPool::Acquire()
{
    Factory factory;
    unsigned generation = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<ImageDecoder> decoder = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(decoder), m_generation);
        }
        // Copied under the lock but run outside it, so a slow start holds up no other thread.
        // After a Replace meanwhile, the old generation gets this decoder dropped on return.
        factory = m_factory;
        generation = m_generation;
    }
    return Lease(*this, factory(), generation);
}

// A decoder of an earlier factory ends here, outside the lock.
void DecoderPool::GiveBack(std::unique_ptr<ImageDecoder> decoder, unsigned generation)
{
    const std::lock_guard lock(m_mutex);
    if (generation != m_generation)
        return;
    // Lent from the back: one that holds a staging folder first, as the next conversion would
    // else start a new worker process to stage (those of header reads hold none).
    if (decoder->HoldsStaging())
        m_idle.push_back(std::move(decoder));
    else
        m_idle.insert(m_idle.begin(), std::move(decoder));
}

void DecoderPool::ReleaseStaging()
{
    const std::lock_guard lock(m_mutex);
    for (const std::unique_ptr<ImageDecoder>& decoder : m_idle)
        decoder->ReleaseStaging();
}

// Image data is parsed in worker processes unless KESTROVA_DECODE=in-process asks for this
// process: for comparisons, and for sanitizer runs that want the library's code in sight.
DecoderPool& DecoderPool::Shared()
{
    static DecoderPool pool([]() -> Factory {
        if (InProcessChosen())
            return [] { return std::make_unique<InProcessDecoder>(); };
        return Workers(WorkerLimits{});
    }());
    return pool;
}

bool DecoderPool::InProcessChosen()
{
    const char* mode = std::getenv("KESTROVA_DECODE");
    return mode && std::string_view(mode) == "in-process";
}
