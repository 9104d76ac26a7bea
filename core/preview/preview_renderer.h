#pragma once

#include <cstdint>
#include <compare>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <magick/MagickCore.h>

#include "core/geometry/resize_geometry.h"
#include "core/imaging/imaging_bridge.h"
#include "core/preview/preview_picture.h"

// What tells one file's picture from another's: the path exactly as given (letter case is part of
// the name here), and the size and modification time, so that an edited file is read again.
struct PreviewFileKey {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;

    auto operator<=>(const PreviewFileKey&) const = default;
};

// The key of the file at `path` as it is now; nothing when it cannot be looked at.
std::optional<PreviewFileKey> PreviewKeyOf(const std::string& path);

// The first frame of `path` as decoded for a pane of `fit` pixels: whole while the header stays
// within kMaxPreviewPixels, otherwise reduced by the coder towards `fit` when the header read with
// that hint fits the budget. A file over the budget is never decoded at its full size.
std::variant<ImagePtr, PreviewRefusal> DecodeForPreview(const std::string& path, SizeI fit);

// Reads the first frame of `path`, turns it upright, reduces it (never enlarges) to fit `area`,
// lays any transparency over the panel gray, and places it centred in `area`; or says why it
// cannot.
std::variant<PreviewPicture, PreviewRefusal> RenderPreview(const std::string& path, const RectI& area);
// The same for a first frame decoded elsewhere (as by a decoder the library lacks).
std::variant<PreviewPicture, PreviewRefusal> RenderPreview(ImagePtr decoded, const RectI& area);

// The image's pixels reduced to 8 bits per sample, blue, green, red; nothing when the library
// cannot hand out its rows.
std::optional<PreviewBitmap> CreateDibFromImage(const Image& image);
