#pragma once

#include <string>

#include <magick/MagickCore.h>

// The EXIF orientation (1..8) of `image`, read by the library from the file `name`: the library's
// own where it states one. Otherwise what the file's EXIF, else its XMP, says as Exiv2 reads them:
// some of the library's coders (WebP's among them) take no orientation from EXIF, and the library
// drops an XMP packet it cannot parse whole. 1 when nothing says otherwise.
int PictureOrientation(const Image& image, const std::string& name);
