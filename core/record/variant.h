#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/picture_operations.h"

// One of several outputs a run writes of every source, as the user writes it: comma-separated
// items, each left as the run has it unless given.
//   WxH            fit a box of W x H pixels (the box mode decides fit, fill or pad)
//   N%             N percent of the picture
//   N              the long side N pixels
//   mode=fit|fill|pad
//   format=EXT     an output format of the run's list (jpg, png, webp, avif, ...)
//   quality=Q      1 to 100, for that format
//   suffix=TEXT    put before the output's extension: photo_1024.jpg
//   folder=NAME    a sub-folder of the output's folder, made at the file's turn: thumbs/photo.jpg
// A list of them is one text, the variants separated by ';'. Suffix and folder texts hold no
// ',', ';', '=' or NUL; a folder is relative and has no "." or ".." part.
struct Variant {
    enum class Resize { Run, Box, Percent, LongSide };
    Resize resize = Resize::Run;
    int width = 0;   // Box; Percent: the percent; LongSide: its pixels
    int height = 0;  // Box
    std::optional<BoxMode> box;
    std::string format;  // extension without the dot; empty for the run's
    int quality = 0;     // 0 for the run's
    std::string suffix;
    std::string folder;

    bool operator==(const Variant&) const = default;
};

// The largest box side and long side a variant takes, as the record's own pixel fields do.
inline constexpr int kLargestVariantSide = 65535;
// At most this many variants: each is one more write of every source.
inline constexpr std::size_t kMostVariants = 16;

std::optional<Variant> ParseVariant(std::string_view spec);
// The items that differ from the run's, in the order above; ParseVariant takes it back.
std::string VariantText(const Variant& variant);

// The variants of a ';'-separated list, in order; an empty text is no variants. None for a list
// with an item refused or with more than kMostVariants.
std::optional<std::vector<Variant>> ParseVariants(std::string_view list);
std::string VariantsText(const std::vector<Variant>& variants);
