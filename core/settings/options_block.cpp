#include "core/settings/options_block.h"

#include <cstdint>

#include "core/platform/byte_reader.h"
#include "core/platform/byte_writer.h"

namespace {

constexpr std::string_view kSignature = "KSOP";
constexpr std::uint16_t kVersion = 1;

// Texts in the block carry a 16-bit length.
using BlockWriter = ByteWriter<std::uint16_t>;
using BlockReader = ByteReader<std::uint16_t>;

}  // namespace

std::string EncodeOptionsBlock(const OutputOptions& options)
{
    const OptionPairs pairs = ToPairs(options);
    if (pairs.empty())
        return {};
    BlockWriter out;
    out.Raw(kSignature.data(), kSignature.size()).U16(kVersion).U16(static_cast<std::uint16_t>(pairs.size()));
    for (const auto& [key, value] : pairs)
        out.Text(key).Text(value);
    return out.Bytes();
}

std::optional<OutputOptions> DecodeOptionsBlock(std::string_view bytes)
{
    if (bytes.size() > kOptionsBlockLimit)
        return std::nullopt;
    BlockReader in(bytes);
    if (in.Bytes(kSignature.size()) != kSignature || in.U16() != kVersion)
        return std::nullopt;
    const std::uint16_t count = in.U16();
    OptionPairs pairs;
    for (std::uint16_t n = 0; n < count && in.Whole(); ++n) {
        std::string key = in.Text();
        pairs.emplace_back(std::move(key), in.Text());
    }
    if (!in.Ok())
        return std::nullopt;
    return FromPairs(pairs);
}
