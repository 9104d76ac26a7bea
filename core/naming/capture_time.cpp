/*
 * Reads capture times by fixed columns: ParseCaptureTime walks a table of six fields, has Field
 * check the digits and the separator, then tests the range, and the first field that fails ends
 * the parse with no result. CaptureTimeAt fills the same structure from a system time instead.
 */
#include "core/naming/capture_time.h"

#include <array>
#include <charconv>

namespace {

// The field of `digits` digits at `at`, followed by `separator` unless it is the last; none
// otherwise.
std::optional<int> Field(std::string_view text, std::size_t at, std::size_t digits, char separator)
{
    if (text.size() < at + digits)
        return std::nullopt;
    int value = 0;
    const char* const begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + digits, value);
    // from_chars stops at the first non-digit and accepts a minus sign, so the end is compared to
    // refuse "7 " as two digits, and the value to refuse "-123" as a year.
    if (error != std::errc() || end != begin + digits || value < 0)
        return std::nullopt;
    // The length is tested first, since the text may end right after the digits.
    if (separator != '\0' && (text.size() <= at + digits || text[at + digits] != separator))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<CaptureTime> ParseCaptureTime(std::string_view text)
{
    struct Part {
        std::size_t at;
        std::size_t digits;
        char separator;
        int lowest;
        int highest;
    };
    // A leap second is a time a camera may well show.
    constexpr std::array<Part, 6> kParts{{{0, 4, ':', 1, 9999},
                                          {5, 2, ':', 1, 12},
                                          {8, 2, ' ', 1, 31},
                                          {11, 2, ':', 0, 23},
                                          {14, 2, ':', 0, 59},
                                          {17, 2, '\0', 0, 60}}};
    std::array<int, 6> values{};
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const Part& part = kParts[i];
        const std::optional<int> value = Field(text, part.at, part.digits, part.separator);
        if (!value || *value < part.lowest || *value > part.highest)
            return std::nullopt;
        values[i] = *value;
    }
    return CaptureTime{values[0], values[1], values[2], values[3], values[4], values[5]};
}

std::optional<CaptureTime> CaptureTimeAt(std::time_t when, bool utc)
{
    std::tm parts{};
    if (!(utc ? gmtime_r(&when, &parts) : localtime_r(&when, &parts)))
        return std::nullopt;
    // tm counts years from 1900 and months from 0: 123 and 6 become 2023 and 7.
    return CaptureTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}
