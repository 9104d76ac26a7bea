#include "core/settings/options_block.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "core/platform/byte_reader.h"
#include "core/platform/byte_writer.h"
#include "core/record/option_table.h"

namespace {

constexpr std::string_view kSignature = "KSOP";

// Texts in the block carry a 16-bit length.
using BlockWriter = ByteWriter<std::uint16_t>;
using BlockReader = ByteReader<std::uint16_t>;

// The signature, or one byte of it damaged or missing: what follows the record is then a block
// that went wrong rather than bytes of some other kind, and taking the record alone would run
// without what the block asked for.
bool SignatureIsThere(std::string_view bytes)
{
    std::size_t same = 0;
    for (std::size_t at = 0; at < std::min(bytes.size(), kSignature.size()); ++at)
        same += bytes[at] == kSignature[at] ? 1 : 0;
    return same + 1 >= kSignature.size();
}

// The version a block with `pairs` is written as: that of its latest key, so that a block of only
// earlier keys stays readable by the readers of its version.
std::uint16_t VersionOf(const OptionPairs& pairs)
{
    int version = 1;
    for (const auto& pair : pairs)
        version = std::max(version, OptionKeyed(pair.first)->since);
    return static_cast<std::uint16_t>(version);
}

DecodedOptions Refused(Failure refusal)
{
    return {.options = {}, .refusal = std::move(refusal)};
}

// The pairs over the defaults, by the rules of a block of `version`.
DecodedOptions TakePairs(const OptionPairs& pairs, std::uint16_t version)
{
    DecodedOptions decoded;
    std::set<std::string> seen;
    for (const auto& [key, value] : pairs) {
        // No writer repeats a key: which of the two would count is anyone's guess.
        if (!seen.insert(key).second)
            return Refused({.kind = FailureKind::DamagedOptions});
        const bool marked = key.starts_with(kMustKnowMark);
        const OptionSpec* spec = OptionKeyed(marked ? key.substr(1) : key);
        if (spec && spec->mustKnow == marked) {
            if (!spec->read(decoded.options, value))
                return Refused({.kind = FailureKind::OptionRefused, .text = key, .other = value});
        } else if (version <= OptionsBlockVersion()) {
            return Refused({.kind = FailureKind::DamagedOptions});
        } else if (marked) {
            return Refused({.kind = FailureKind::UnknownOption, .text = key});
        }
    }
    return decoded;
}

}  // namespace

std::uint16_t OptionsBlockVersion()
{
    static const std::uint16_t latest = [] {
        int version = 1;
        for (const OptionSpec& spec : OptionTable())
            version = std::max(version, spec.since);
        return static_cast<std::uint16_t>(version);
    }();
    return latest;
}

std::string EncodeOptionsBlock(const OutputOptions& options)
{
    const OptionPairs pairs = ToPairs(options);
    if (pairs.empty())
        return {};
    BlockWriter out;
    out.Raw(kSignature.data(), kSignature.size()).U16(VersionOf(pairs)).U16(static_cast<std::uint16_t>(pairs.size()));
    for (const auto& [key, value] : pairs)
        out.Text(OptionKeyed(key)->mustKnow ? kMustKnowMark + key : key).Text(value);
    return out.Bytes();
}

DecodedOptions DecodeOptionsBlock(std::string_view bytes)
{
    if (!SignatureIsThere(bytes))
        return {};
    if (bytes.size() > kOptionsBlockLimit)
        return Refused({.kind = FailureKind::OptionsTooLong, .allowed = kOptionsBlockLimit});
    BlockReader in(bytes);
    if (in.Bytes(kSignature.size()) != kSignature)
        return Refused({.kind = FailureKind::DamagedOptions});
    const std::uint16_t version = in.U16();
    const std::uint16_t count = in.U16();
    OptionPairs pairs;
    for (std::uint16_t n = 0; n < count && in.Whole(); ++n) {
        std::string key = in.Text();
        pairs.emplace_back(std::move(key), in.Text());
    }
    if (!in.Ok() || version == 0)
        return Refused({.kind = FailureKind::DamagedOptions});
    return TakePairs(pairs, version);
}
