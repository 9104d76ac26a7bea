#pragma once

#include <string>

#include <magick/MagickCore.h>

// Camera raw files made for tests without any imaging library: an uncompressed 16-bit TIFF-based
// raw of a kTestRawWidth x kTestRawHeight sensor behind a Bayer (RGGB) filter, 12 bits of light
// above a black level, in three upright bands. The left 3/8 of the sensor is lit red and the right
// 3/8 blue. The middle quarter is lit so that the camera's white balance (the file's
// AsShotNeutral, far from equal) makes it neutral grey, while white balance taken from the picture
// itself would leave it green. The colour matrix leaves the camera's colours as they are.
inline constexpr int kTestRawWidth = 128;
inline constexpr int kTestRawHeight = 96;

struct TestRawOptions {
    int orientation = 1;      // the EXIF value the file stores
    bool dng = true;          // false: no DNGVersion tag, as in a camera maker's own TIFF-based format
    bool monochrome = false;  // no colour filter (one sample a pixel, LinearRaw): all bands the same grey
};

bool WriteTestRawFile(const std::string& path, const TestRawOptions& options = {});

// What a picture made from such a file shows at (x, y): "red", "grey" or "blue" where it clearly
// shows one of them, otherwise the pixel's values.
std::string ColourAt(const Image& image, int x, int y);
