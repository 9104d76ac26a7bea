#pragma once

#include <optional>
#include <string>

#include <magick/MagickCore.h>

#include "core/imaging/copyright_notice.h"

// What a header read takes from the metadata profiles the library read with a JPEG's header,
// where they are all of the file's metadata; other coders leave some of it out of their profiles
// (TIFF keeps its own tags in properties), so that their files are read whole for it instead.

// The copyright notices; none for a source other than a JPEG. An XMP packet without "rights"
// anywhere, the name of its notice in any namespace prefix, is not parsed.
std::optional<CopyrightNotice> ProfileNotice(const Image& image);

// The capture date (core/imaging/capture_date.h); none for a source other than a JPEG.
std::optional<std::string> ProfileCaptureDate(const Image& image);
