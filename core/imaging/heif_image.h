#pragma once

#include <optional>
#include <string>

#include "core/failures/failure.h"
#include "core/imaging/imaging_bridge.h"

// HEIC and AVIF files, read with libheif: the imaging library's coder for them drops the alpha
// channel and the colour description. Only the primary picture is read, as viewers show it.
// libheif applies the container's turns, mirrors and crop as it decodes, so the picture comes out
// upright and any EXIF orientation beside it describes the stored pixels only: it is not applied
// again. `name` is opened as it stands, without the imaging library's reading of names.
// `failure`, where given, receives why a call failed, with libheif's words where it has them, and
// is cleared on success. libheif prints nothing.

// True when the open file `descriptor` starts as a HEIF file does (the file type box): libheif
// reads it, or says why it cannot.
bool IsHeifFile(int descriptor);

// What a HEIF file's primary picture is, without decoding it.
struct HeifHeader {
    int width = 0;  // as it shows, after the container's turns and crop
    int height = 0;
    std::string format;          // "AVIF" for AV1 pictures, else "HEIC"
    bool colourProfile = false;  // its colours are not sRGB's: decoded pictures carry a profile
    bool metadata = false;       // EXIF or XMP
    std::string captured;        // the capture date its EXIF holds (core/imaging/capture_date.h)
};

std::optional<HeifHeader> ReadHeifHeader(const std::string& name, Failure* failure = nullptr);

// The primary picture as RGB, with its alpha channel where it has one, 8 or 16 bits a sample as
// its own depth needs, the colour profile it carries (or one made from its colour description,
// see NclxIccProfile) and its EXIF and XMP. Null on failure, and before anything is decoded when
// the picture is over the imaging library's size limits (a TooLarge failure).
ImagePtr DecodeHeif(const std::string& name, Failure* failure = nullptr);
