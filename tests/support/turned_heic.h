#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A HEIC as a phone writes a picture taken with the camera turned: the pixels are stored on their
// side, the container's rotation says to turn them a quarter clockwise to show them (irot), and an
// EXIF block says the same turn again with Orientation 6. The stored picture is `storedWidth` x
// `storedHeight`, white with a red square of `mark` pixels in its top-left corner, so that shown
// upright it is storedHeight x storedWidth with the square in the top-right corner.
bool WriteTurnedHeic(const std::string& path, int storedWidth, int storedHeight, int mark);

// A plain white HEIC of `width` x `height` with the EXIF block `exif` (a TIFF structure, with or
// without the "Exif\0\0" header before it).
bool WriteHeicWithExif(const std::string& path, int width, int height, const std::vector<std::uint8_t>& exif);
