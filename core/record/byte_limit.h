#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A limit on an output's size in bytes, as the user writes it: a whole number, or one followed
// by K (thousands) or M (millions). K is 1000, not 1024: a file within N thousand bytes is
// within N KB whichever of the two an upload form means. 0 stands for no limit, "none".

// At most a gigabyte: no form asks for more, and a larger limit is a slip of the keyboard.
constexpr std::uint64_t kLargestByteLimit = 1000ULL * 1000 * 1000;

// "none", "N", "NK" or "NM", the shortest that says `bytes` exactly.
std::string ByteLimitText(const std::uint64_t& bytes);
// The limit `text` says (K and M in either case), 0 for "none"; none for anything else or above
// kLargestByteLimit.
std::optional<std::uint64_t> ParseByteLimit(std::string_view text);
