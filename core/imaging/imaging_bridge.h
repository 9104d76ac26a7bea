#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <magick/MagickCore.h>

// Releases a probed image together with any further frames of its list.
struct ImageDeleter {
    void operator()(Image* image) const;
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// `libraryText`, where given, receives what the library said about the call's worst problem, as
// "reason description", empty when it said nothing. Nothing is ever printed.

// Opens one image file: with `pingOnly` the header is read for size and format only, otherwise
// the whole image. Null when the file cannot be read or reports a width or height of 0. The path
// is taken literally (see LiteralImagePath); the library's text names it as given.
ImagePtr ProbeImage(const std::string& path, bool pingOnly, std::string* libraryText = nullptr);

// Runs the library's convert command over `args` (element 0 is "convert"). True exactly when the
// library reports success. An empty list returns false without touching the library.
bool RunConvertCommand(const std::vector<std::string>& args, std::string* libraryText = nullptr);

// False for an empty text and for the library's generic "no images defined", which it gives when
// a reader gave up without a word of its own (as for a picture over the size policy): the caller
// then says what it knows instead.
bool IsUsefulLibraryText(const std::string& text);

// `text` with every name we gave the library (first) replaced by the user's name for it (second).
std::string WithUserNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names);
