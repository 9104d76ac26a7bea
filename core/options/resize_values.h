#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the resize pages turn typed text into record values and step their spinners. The edits
// accept any text, so reading follows the C library's lenient number rules rather than refusing.

// `atoi` rules: leading blanks, an optional sign, then digits up to the first non-digit; no digits
// reads as 0. A number beyond the 32-bit range reads as the nearest limit instead of wrapping.
std::int32_t ReadDecimal(std::string_view text);

// `atof` rules with the point as the decimal separator whatever the user's locale.
double ReadFloating(std::string_view text);

// The scale factor as the record stores it (single precision). Values beyond the float range
// become infinities, which is what the IEEE conversion gives, without relying on undefined casts.
float ReadScale(std::string_view text);

// "%.2f" with the point as the decimal separator.
std::string FormatScale(double value);

// Smallest and largest factor the percentage arrows produce; the lower bound is 0.01 as a float.
inline constexpr double kScaleStepMin = static_cast<double>(0.01f);
inline constexpr double kScaleStepMax = 99999.0;

// One click of the percentage arrows: the text's value plus 1 for a delta of 0 or more, minus 1
// otherwise, clamped to [kScaleStepMin, kScaleStepMax] and written as "%.2f". An empty text is left
// alone (nullopt).
std::optional<std::string> StepPercent(std::string_view text, int delta);

// What the width, height, side and first-number spinners range over; the command's flags take the
// same range.
inline constexpr std::int32_t kSpinnerLower = 1;
inline constexpr std::int32_t kSpinnerUpper = 999999999;

// One click of an integer spinner on a buddy text: the text's decimal value moved by `delta`
// within [lower, upper]; past an end it stops there, or with `wrap` continues from the other end.
// Written without thousands separators, so that reading it back gives the same number.
std::string StepInteger(std::string_view text, int delta, std::int32_t lower, std::int32_t upper,
                        bool wrap);
