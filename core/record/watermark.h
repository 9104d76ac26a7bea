#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/record/picture_operations.h"

// A mark drawn on every output after its geometry is settled, so that it takes the same share of
// every picture whatever its size: words or a raster logo (a run refuses both at once, which
// would lie over each other).
struct Watermark {
    std::string text;   // drawn as it stands; empty for none
    std::string image;  // an absolute path to a PNG, WebP or JPEG logo; empty for none
    int size = 5;       // percent of the output's shorter side: the words' font size, the logo's longer side
    int opacity = 50;   // percent
    Anchor anchor = Anchor::SouthEast;
    int margin = 2;     // percent of the output's shorter side, from the edges the anchor names
    std::string colour = "white";  // of the words, as IsMarkColour takes it

    bool Any() const { return !text.empty() || !image.empty(); }
    bool operator==(const Watermark&) const = default;
};

// Words a mark can carry: one line of valid UTF-8, at most kLongestMarkText bytes.
inline constexpr std::size_t kLongestMarkText = 500;
bool IsMarkText(std::string_view text);

// "white", "black", "grey", "#rgb" or "#rrggbb"; as "#rrggbb", none for anything else.
std::optional<std::string> MarkColourHex(std::string_view text);
