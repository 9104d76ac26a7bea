/*
 * Turns typed resize text into numbers and back, independent of the user's locale. The readers
 * accept any text and yield a number, and the two step functions build on them: read, move, limit,
 * then format again. Limits are applied in a wider type before narrowing, so extreme input ends at
 * a bound.
 */
#include "core/options/resize_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// strtod follows LC_NUMERIC, which the application sets from the user's environment; a locale
// of our own keeps the point as the separator.
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

std::int32_t ReadDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // One past the largest 32-bit value, because the negative side reaches that far: "-2147483648"
    // must keep its full magnitude, while the positive return takes one off.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    // Capping after each digit keeps the next multiplication far inside 64 bits, however long the
    // text is.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

double ReadFloating(std::string_view text)
{
    // A string_view need not end in NUL, which strtod_l relies on to stop.
    const std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, ClassicLocale());
}

float ReadScale(std::string_view text)
{
    const double value = ReadFloating(text);
    // Only finite values need this; infinities and NaN convert to float directly.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string FormatScale(double value)
{
    char buffer[400];  // the widest double in fixed notation needs 309 digits before the point
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> StepPercent(std::string_view text, int delta)
{
    if (text.empty())
        return std::nullopt;
    double x = ReadFloating(text);
    x += delta >= 0 ? 1.0 : -1.0;
    // "1.50" stepped down gives "0.50"; another step reaches -0.5 and is raised to "0.01".
    if (x < kScaleStepMin)
        x = kScaleStepMin;
    else if (x > kScaleStepMax)
        x = kScaleStepMax;
    return FormatScale(x);
}

std::string StepInteger(std::string_view text, int delta, std::int32_t lower, std::int32_t upper,
                        bool wrap)
{
    // The sum is 64-bit, so a text at the 32-bit limit can still be moved. With bounds 1 to
    // 999999999, "1" and delta -1 give 0, which becomes "1", or "999999999" with `wrap`.
    std::int64_t value = std::int64_t{ReadDecimal(text)} + delta;
    if (value > upper)
        value = wrap ? lower : upper;
    else if (value < lower)
        value = wrap ? upper : lower;
    return std::to_string(value);
}
