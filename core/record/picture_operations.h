#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a conversion may do to the picture beyond the record's resize, as the options beside the
// record hold it. Each default leaves the picture as the record alone would.

// How a picture meets the record's box (`newWidth` x `newHeight`, pixels mode).
enum class BoxMode {
    Fit,   // the record's own fit, with its stretch, enlarge and long-side rules
    Fill,  // scaled to cover the box, the overflow cut off around an anchor
    Pad,   // fitted inside the box, then extended to it on a colour
};

// A point of the picture a cut keeps: its centre, or one of its edges or corners (compass words).
enum class Anchor { Centre, North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };

enum class Sharpen { Off, Light, Medium, Strong };

// The resampling filter of the resize; Default leaves it to the library.
enum class ScalingFilter { Default, Lanczos, Mitchell, Catrom, Triangle, Point };

// A cut to an aspect ratio before the resize; a width of 0 cuts nothing.
struct CropRatio {
    int width = 0;
    int height = 0;
    Anchor anchor = Anchor::Centre;
    bool operator==(const CropRatio&) const = default;
};

// Margins cut off before the resize, in pixels or in percent of the side they cut.
struct CropMargins {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    bool percent = false;
    bool operator==(const CropMargins&) const = default;
    bool Any() const { return top || right || bottom || left; }
};

// The compass words, Anchor value i being word i.
const std::vector<std::string>& AnchorNames();
std::optional<Anchor> AnchorNamed(std::string_view name);
std::string AnchorName(Anchor anchor);

// "W:H" or "W:H:ANCHOR" (each side 1 to 100000); "" for none.
std::string CropRatioText(const CropRatio& ratio);
std::optional<CropRatio> ParseCropRatio(std::string_view text);

// "T,R,B,L" in pixels or "T,R,B,L%" (each 0 to 1000000 pixels, or below 100 percent, and the two
// margins of a side less than the whole of it in percent); "" for none.
std::string CropMarginsText(const CropMargins& margins);
std::optional<CropMargins> ParseCropMargins(std::string_view text);

// A padding colour the library is given as it is: "white", "black", "grey", "transparent", or
// "#rgb" / "#rrggbb" in hexadecimal.
bool IsPadColour(std::string_view text);
