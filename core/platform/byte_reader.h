#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Reads what ByteWriter<Length> wrote, in the same order. The bytes may come from a damaged file
// or a compromised process, so every read is checked against what is left: one that would pass
// the end, or a text longer than the rest, fails the reader for good. That read and every later
// one give zero or empty, and Ok() says false, so the caller refuses the whole block.
template <std::unsigned_integral Length>
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_rest(bytes) {}

    std::uint8_t U8() { return Number<std::uint8_t>(); }
    std::uint16_t U16() { return Number<std::uint16_t>(); }
    std::uint32_t U32() { return Number<std::uint32_t>(); }
    std::int32_t I32() { return static_cast<std::int32_t>(Number<std::uint32_t>()); }
    std::uint64_t U64() { return Number<std::uint64_t>(); }

    std::string Text() { return std::string(Bytes(Number<Length>())); }

    // The next `size` bytes as they stand.
    std::string_view Bytes(std::uint64_t size)
    {
        if (!m_whole || size > m_rest.size()) {
            m_whole = false;
            return {};
        }
        const std::string_view bytes = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return bytes;
    }

    // Copies the next `size` bytes into `data`, or zeros when they are not all there.
    bool Raw(void* data, std::size_t size)
    {
        const std::string_view bytes = Bytes(size);
        if (size == 0)  // an empty buffer may be null
            return m_whole;
        if (m_whole)
            std::memcpy(data, bytes.data(), size);
        else
            std::memset(data, 0, size);
        return m_whole;
    }

    // True while every read so far found all its bytes.
    bool Whole() const { return m_whole; }
    // True when every read was whole and nothing is left over.
    bool Ok() const { return m_whole && m_rest.empty(); }

private:
    template <std::unsigned_integral T>
    T Number()
    {
        const std::string_view bytes = Bytes(sizeof(T));
        T value = 0;
        for (std::size_t byte = 0; byte < bytes.size(); ++byte)
            value |= static_cast<T>(T{static_cast<std::uint8_t>(bytes[byte])} << (8 * byte));
        return value;
    }

    std::string_view m_rest;
    bool m_whole = true;
};
