#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/resize_geometry.h"

// A top-down bitmap of 32-bit pixels 0xFFRRGGBB, rows packed: in memory on our little-endian
// targets each pixel is blue, green, red and a reserved byte, the layout of a 32-bit DIB, and the
// whole is QImage::Format_RGB32 on any target.
struct PreviewBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// What the preview pane keeps of one file: the picture reduced to fit the pane and where it goes.
struct PreviewPicture {
    PreviewBitmap bitmap;
    RectI placement;
};

// A decode beyond this many pixels (all frames together) is refused: the pane would reduce it to a
// few thousand pixels anyway, and a lying or gigantic header must not hold the window for minutes
// or take the machine's memory. A larger file is previewed only when its coder can decode it
// reduced to within this budget (JPEG can, to an eighth of each side).
inline constexpr std::uint64_t kMaxPreviewPixels = 100'000'000;

// Why a file has no picture in the pane.
enum class PreviewRefusal { Unreadable, TooLarge };
