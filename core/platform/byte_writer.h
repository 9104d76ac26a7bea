#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// Builds a block of bytes for a file or a message: fixed-size numbers, little-endian, and texts
// with their length in front as a number of type Length. The formats written with it are stored
// in files and spoken between processes, so what a call writes never changes.
template <std::unsigned_integral Length>
class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t value) { return Number(value); }
    ByteWriter& U16(std::uint16_t value) { return Number(value); }
    ByteWriter& U32(std::uint32_t value) { return Number(value); }
    ByteWriter& I32(std::int32_t value) { return Number(static_cast<std::uint32_t>(value)); }
    ByteWriter& U64(std::uint64_t value) { return Number(value); }

    ByteWriter& Text(std::string_view text)
    {
        Number(static_cast<Length>(text.size()));
        return Raw(text.data(), text.size());
    }

    // Bytes as they lie in memory, whose length the reader knows in advance.
    ByteWriter& Raw(const void* data, std::size_t size)
    {
        m_bytes.append(static_cast<const char*>(data), size);
        return *this;
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    template <std::unsigned_integral T>
    ByteWriter& Number(T value)
    {
        for (std::size_t byte = 0; byte < sizeof value; ++byte)
            m_bytes.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
        return *this;
    }

    std::string m_bytes;
};
