/*
 * Turns output options into the byte block that follows a settings record, and back. Encoding
 * appends the pairs given by ToPairs in order. Decoding walks the bytes once through a
 * BlockReader, which drops from its front whatever it has read, so its reads must come in the
 * order the writer appended. The collected pairs reach FromPairs only when the whole block was
 * well formed.
 */
#include "core/settings/options_block.h"

#include <cstdint>

namespace {

constexpr std::string_view kSignature = "KSOP";
constexpr std::uint16_t kVersion = 1;

void PutU16(std::string& out, std::size_t value)
{
    // Low byte first whatever the host's byte order: 300 (0x012C) goes out as 0x2C, 0x01.
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutText(std::string& out, const std::string& text)
{
    PutU16(out, text.size());
    out += text;
}

// Reads from the front of a byte string; any read past its end fails the whole block.
class BlockReader {
public:
    explicit BlockReader(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<std::uint16_t> U16()
    {
        if (m_bytes.size() < 2)
            return std::nullopt;
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended where char
        // is signed.
        const auto value = std::uint16_t(std::uint8_t(m_bytes[0]) | std::uint8_t(m_bytes[1]) << 8);
        m_bytes.remove_prefix(2);
        return value;
    }

    std::optional<std::string> Text()
    {
        const std::optional<std::uint16_t> size = U16();
        // A length of zero is valid and gives an empty text, which differs from nullopt.
        if (!size || m_bytes.size() < *size)
            return std::nullopt;
        std::string text(m_bytes.substr(0, *size));
        m_bytes.remove_prefix(*size);
        return text;
    }

    bool Skip(std::string_view expected)
    {
        if (!m_bytes.starts_with(expected))
            return false;
        m_bytes.remove_prefix(expected.size());
        return true;
    }

    bool AtEnd() const { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
};

}  // namespace

std::string EncodeOptionsBlock(const OutputOptions& options)
{
    const OptionPairs pairs = ToPairs(options);
    if (pairs.empty())
        return {};
    std::string block(kSignature);
    PutU16(block, kVersion);
    PutU16(block, pairs.size());
    for (const auto& [key, value] : pairs) {
        PutText(block, key);
        PutText(block, value);
    }
    return block;
}

std::optional<OutputOptions> DecodeOptionsBlock(std::string_view bytes)
{
    BlockReader in(bytes);
    // Skip and U16 consume what they test, so their order here is the layout's order. A failed U16
    // is an empty optional, which also compares unequal to kVersion.
    if (bytes.size() > kOptionsBlockLimit || !in.Skip(kSignature) || in.U16() != kVersion)
        return std::nullopt;
    const std::optional<std::uint16_t> count = in.U16();
    if (!count)
        return std::nullopt;
    OptionPairs pairs;
    for (std::uint16_t n = 0; n < *count; ++n) {
        std::optional<std::string> key = in.Text();
        // The value is read only when its key was, so the one test below covers both.
        std::optional<std::string> value = key ? in.Text() : std::nullopt;
        if (!value)
            return std::nullopt;
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    if (!in.AtEnd())
        return std::nullopt;
    return FromPairs(pairs);
}
