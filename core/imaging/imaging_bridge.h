#pragma once

#include <memory>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

// Releases a probed image together with any further frames of its list.
struct ImageDeleter {
    void operator()(Image* image) const;
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Opens one image file: with `pingOnly` the header is read for size and format only, otherwise
// the whole image. Null when the file cannot be read or reports a width or height of 0. The path
// is taken literally (see LiteralImagePath).
ImagePtr ProbeImage(const std::string& path, bool pingOnly);

// Runs the library's convert command over `args` (element 0 is "convert"). True exactly when the
// library reports success. An empty list returns false without touching the library. Whatever the
// library reports is discarded; nothing is printed.
bool RunConvertCommand(const std::vector<std::string>& args);
