#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds one message between the program and its decoding workers: fixed-size numbers in the
// machine's own byte order (both ends are the same build on the same machine) and strings with
// their length in front.
class FrameWriter {
public:
    FrameWriter& U8(std::uint8_t value);
    FrameWriter& U32(std::uint32_t value);
    FrameWriter& I32(std::int32_t value);
    FrameWriter& U64(std::uint64_t value);
    FrameWriter& Text(std::string_view text);
    // Bytes whose length the reader knows in advance.
    FrameWriter& Raw(const void* data, std::size_t size);

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
