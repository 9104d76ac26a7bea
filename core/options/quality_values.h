#pragma once

#include <optional>
#include <string_view>

// The quality fields of the Options dialog. A field holds 1-100, the range every writer takes; the
// library's own choice (0 in the output options) has a check box of its own rather than a number.
inline constexpr int kQualityLower = 1;
inline constexpr int kQualityUpper = 100;
// What an empty field offers once the library's choice is turned off: a common setting for
// photographs that keeps files small without visible loss.
inline constexpr int kQualityStart = 85;

// The text as a quality: a whole decimal number from 1 to 100, blanks around it allowed; nullopt
// for anything else. Unlike the resize fields nothing is read leniently: "9O" taken as 9 would
// spoil every output of the run without a word.
std::optional<int> ReadQuality(std::string_view text);
