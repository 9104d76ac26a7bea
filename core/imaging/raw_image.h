#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "core/imaging/imaging_bridge.h"

// Camera raw files, read with LibRaw: the imaging library hands them to an outside program that
// is rarely installed. `name` is opened as it stands, without the imaging library's reading of
// names. `failure`, where given, receives why a call failed (of the kind LibRaw's code tells, with
// LibRaw's words in `text` where it has them) and is cleared on success. LibRaw prints nothing.

// True for the extensions of camera raw formats (any letter case): those of the imaging library's
// raw coders, which LibRaw reads.
bool IsRawExtension(std::string_view extension);

// What a raw file's header tells, without decoding its picture.
struct RawHeader {
    // As stored: what a full decode gives before the picture is turned upright.
    int width = 0;
    int height = 0;
    int orientation = 1;  // the EXIF orientation (1..8) that turns it upright
    // "DNG" for a DNG, otherwise the name's extension in upper case ("NEF"), "RAW" without one.
    std::string format;
};

// Empty when LibRaw does not take `name` for a camera raw file.
std::optional<RawHeader> ReadRawHeader(const std::string& name, Failure* failure = nullptr);

// The whole picture as 16-bit sRGB, in the camera's white balance (or one taken from the picture
// where the camera recorded none), not turned: its `orientation` is the header's, for the caller
// to turn after resizing, which turns fewer pixels. Its `magick` is the header's format.
// `halfSize` takes one pixel from each 2x2 block of the sensor instead of interpolating: half of
// each side (rounded up), at a fraction of the time, for targets no larger than that. Null on
// failure, also when the picture would be over the imaging library's size limits, or once
// `abandon`, where given, turns true.
ImagePtr DecodeRaw(const std::string& name, bool halfSize, Failure* failure = nullptr,
                   const std::atomic<bool>* abandon = nullptr);
