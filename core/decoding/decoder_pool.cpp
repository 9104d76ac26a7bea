#include "core/decoding/decoder_pool.h"

#include <utility>

#include "core/decoding/in_process_decoder.h"

DecoderPool::Lease::Lease(DecoderPool& pool, std::unique_ptr<ImageDecoder> decoder)
    : m_pool(&pool), m_decoder(std::move(decoder))
{
}

DecoderPool::Lease::~Lease()
{
    if (m_decoder)
        m_pool->GiveBack(std::move(m_decoder));
}

DecoderPool::DecoderPool(Factory factory) : m_factory(std::move(factory))
{
}

DecoderPool::Lease DecoderPool::Acquire()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<ImageDecoder> decoder = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(decoder));
        }
    }
    return Lease(*this, m_factory());
}

void DecoderPool::GiveBack(std::unique_ptr<ImageDecoder> decoder)
{
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(decoder));
}

DecoderPool& DecoderPool::Shared()
{
    static DecoderPool pool([] { return std::make_unique<InProcessDecoder>(); });
    return pool;
}
