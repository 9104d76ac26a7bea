/*
 * Appends values to one byte string, numbers in the host's byte order, and returns the writer so
 * that calls can be chained.
 */
#include "core/worker/frame_writer.h"

FrameWriter& FrameWriter::U8(std::uint8_t value)
{
    return Raw(&value, sizeof value);
}

FrameWriter& FrameWriter::U32(std::uint32_t value)
{
    return Raw(&value, sizeof value);
}

FrameWriter& FrameWriter::I32(std::int32_t value)
{
    return Raw(&value, sizeof value);
}

FrameWriter& FrameWriter::U64(std::uint64_t value)
{
    return Raw(&value, sizeof value);
}

FrameWriter& FrameWriter::Text(std::string_view text)
{
    // The length goes first as eight bytes: "abc" takes 11 bytes, an empty text 8.
    U64(text.size());
    m_bytes.append(text);
    return *this;
}

FrameWriter& FrameWriter::Raw(const void* data, std::size_t size)
{
    m_bytes.append(static_cast<const char*>(data), size);
    return *this;
}
