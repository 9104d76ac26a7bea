/*
 * Turns a byte limit into text and back, trying millions before thousands so that 2000000 becomes
 * "2M" and not "2000K".
 */
#include "core/record/byte_limit.h"

#include <charconv>

std::string ByteLimitText(const std::uint64_t& bytes)
{
    if (bytes == 0)
        return "none";
    if (bytes % 1000000 == 0)
        return std::to_string(bytes / 1000000) + "M";
    if (bytes % 1000 == 0)
        return std::to_string(bytes / 1000) + "K";
    return std::to_string(bytes);
}

std::optional<std::uint64_t> ParseByteLimit(std::string_view text)
{
    if (text == "none")
        return 0;
    std::uint64_t unit = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k'))
        unit = 1000;
    else if (!text.empty() && (text.back() == 'M' || text.back() == 'm'))
        unit = 1000000;
    if (unit != 1)
        text.remove_suffix(1);
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Dividing the ceiling by the unit checks the product before it is formed, so it cannot
    // overflow: "1000M" passes, "1001M" does not. "0" is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count == 0 ||
        count > kLargestByteLimit / unit)
        return std::nullopt;
    return count * unit;
}
