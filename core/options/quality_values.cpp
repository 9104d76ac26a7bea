/*
 * Parses a quality strictly, trimming spaces and tabs first and then requiring the number to fill
 * the rest.
 */
#include "core/options/quality_values.h"

#include <charconv>

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<int> ReadQuality(std::string_view text)
{
    const std::string_view number = Trimmed(text);
    int value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // `stop != end` rejects "85%", an overflowing number sets `error`, and "-5" parses but fails
    // the range; from_chars takes no leading plus, so "+85" fails too.
    if (number.empty() || error != std::errc() || stop != end || value < kQualityLower || value > kQualityUpper)
        return std::nullopt;
    return value;
}
