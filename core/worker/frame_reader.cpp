/*
 * Takes values off the front of a message, the fixed-size ones through Raw and strings after a
 * length check of their own. The first read that asks for more than is left clears m_ok, which is
 * never set again, and consumes nothing.
 */
#include "core/worker/frame_reader.h"

#include <cstring>

template <typename T>
T FrameReader::Number()
{
    T value{};
    Raw(&value, sizeof value);
    return value;
}

std::uint8_t FrameReader::U8()
{
    return Number<std::uint8_t>();
}

std::uint32_t FrameReader::U32()
{
    return Number<std::uint32_t>();
}

std::int32_t FrameReader::I32()
{
    return Number<std::int32_t>();
}

std::uint64_t FrameReader::U64()
{
    return Number<std::uint64_t>();
}

std::string FrameReader::Text()
{
    const std::uint64_t size = U64();
    if (!m_ok || size > m_rest.size()) {
        m_ok = false;
        return {};
    }
    std::string text(m_rest.substr(0, size));
    m_rest.remove_prefix(size);
    return text;
}

bool FrameReader::Raw(void* data, std::size_t size)
{
    if (!m_ok || size > m_rest.size()) {
        m_ok = false;
        // Callers that pass their own buffer get zeros rather than its old contents.
        if (size > 0)
            std::memset(data, 0, size);
        return false;
    }
    if (size > 0)  // an empty picture's buffer may be null
        std::memcpy(data, m_rest.data(), size);
    m_rest.remove_prefix(size);
    return true;
}
