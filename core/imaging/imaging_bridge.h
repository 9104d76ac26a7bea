#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <magick/MagickCore.h>

#include "core/failures/failure.h"
#include "core/imaging/library_text.h"

// Releases a probed image together with any further frames of its list.
struct ImageDeleter {
    void operator()(Image* image) const;
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// What the library said about a call's worst problem: its severity and its words, as "reason
// description"; UndefinedException and empty when it said nothing.
struct LibraryReport {
    ExceptionType severity = UndefinedException;
    std::string text;
};

// `report`, where given, receives the library's report of the call. Nothing is ever printed.

// Opens one image file: with `pingOnly` the header is read for size and format only, otherwise
// the whole image. Null when the file cannot be read or reports a width or height of 0. The path
// is taken literally (see LiteralImagePath); the library's text names it as given.
ImagePtr ProbeImage(const std::string& path, bool pingOnly, LibraryReport* report = nullptr);

// ProbeImage with the JPEG decoder asked to scale the picture towards `width` x `height` as it
// decodes (by a power of two, never below them); other coders read as ProbeImage does, so their
// header still states the full size.
ImagePtr ProbeImageScaled(const std::string& path, bool pingOnly, std::size_t width, std::size_t height);

// The header of `path` as a ping reads it; where the ping fails, a whole read decides, under the
// limits the library has. The library's GIF ping insists on every data block of every frame,
// where its reader stops once a frame's pixels are decoded: a banner whose last frame lacks its
// closing blocks reads whole but does not ping. `report` tells of the read that decided.
ImagePtr ProbeHeader(const std::string& path, LibraryReport* report = nullptr);

// Runs the library's convert command over `args` (element 0 is "convert"). True exactly when the
// library reports success and no warning of the call says that a picture's data ended early (a
// truncated file the library would fill up with grey); such a warning is then the report. An empty
// list returns false without touching the library. Once `abandon`, where given, turns true, the
// library gives up at its next progress report.
bool RunConvertCommand(const std::vector<std::string>& args, LibraryReport* report = nullptr,
                       const std::atomic<bool>* abandon = nullptr);

// The failure a call's `report` tells, its text in the user's `names` (see WithUserNames): of the
// kind its severity says (a missing coder, damaged data, a resource limit, a full disk), else of
// the kind `otherwise`. When the library said nothing of use, only the kind `otherwise`, without
// its words: the caller then knows no more than that.
Failure LibraryFailure(const LibraryReport& report, FailureKind otherwise,
                       const std::vector<std::pair<std::string, std::string>>& names);

// The library's warning and error handler while it is in use: keeps what the convert command that
// runs on the calling thread hands over (see RunConvertCommand); prints and shows nothing.
void KeepCallReport(ExceptionType type, const char* reason, const char* description);
