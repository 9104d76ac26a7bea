#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <magick/MagickCore.h>

#include "core/imaging/library_text.h"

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
// library reports success and no warning of the call says that a picture's data ended early (a
// truncated file the library would fill up with grey); such a warning is then the text. An empty
// list returns false without touching the library. Once `abandon`, where given, turns true, the
// library gives up at its next progress report.
bool RunConvertCommand(const std::vector<std::string>& args, std::string* libraryText = nullptr,
                       const std::atomic<bool>* abandon = nullptr);

// The library's warning handler while it is in use: keeps a warning for the convert command that
// runs on the calling thread (see RunConvertCommand); prints and shows nothing.
void KeepCallWarning(ExceptionType type, const char* reason, const char* description);
