#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a message built by FrameWriter, in the same order. A message that ends early or says a
// string is longer than what is left makes the reader fail for good: every later read gives zero
// or empty, and Ok() turns false. The other end may be a compromised decoder, so nothing it says
// is trusted to be well formed.
class FrameReader {
public:
    explicit FrameReader(std::string_view bytes) : m_rest(bytes) {}

    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32();
    std::uint64_t U64();
    std::string Text();
    bool Raw(void* data, std::size_t size);

    // True when every read so far was whole and nothing is left over.
    bool Ok() const { return m_ok && m_rest.empty(); }

private:
    template <typename T>
    T Number();

    std::string_view m_rest;
    bool m_ok = true;
};
