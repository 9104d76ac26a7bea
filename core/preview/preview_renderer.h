#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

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

// A decode beyond this many pixels (all frames together, as the header states them) is refused
// before the full read: the pane would reduce it to a few thousand pixels anyway, and a lying or
// gigantic header must not hold the window for minutes or take the machine's memory.
inline constexpr std::uint64_t kMaxPreviewPixels = 100'000'000;

// The cache key of a path: upper-cased so that paths differing only in letter case share one
// entry. Valid UTF-8 is upper-cased as Unicode text; any other byte string has only its ASCII
// letters upper-cased, so that two different undecodable names never share a key.
std::string PreviewCacheKey(const std::string& path);

// Reads the first frame of `path`, reduces it (never enlarges) to fit `area`, lays any
// transparency over the panel gray, and places it centred in `area`. Nothing when the file cannot
// be read, is too large to decode for a preview, or a step of the library fails.
std::optional<PreviewPicture> RenderPreview(const std::string& path, const RectI& area);

// The image's pixels reduced to 8 bits per sample, blue, green, red; nothing when the library
// cannot hand out its rows.
std::optional<PreviewBitmap> CreateDibFromImage(const Image& image);
