#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An uncompressed TIFF-based camera raw file, written without any imaging library: one 16-bit
// sample a photosite, all in one strip. Behind a colour filter the pattern is RGGB and the colour
// matrix is the one from XYZ to linear sRGB, so that the camera's colours come out as they are
// once the white balance is applied.
struct SensorPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> samples;  // row by row, width x height
    unsigned black = 0;                  // BlackLevel
    unsigned white = 0;                  // WhiteLevel
    std::array<double, 3> neutral{1, 1, 1};  // what the camera saw as neutral: AsShotNeutral
    int orientation = 1;                 // the EXIF value the file stores
    bool dng = true;                     // false: no DNGVersion tag, as in a camera maker's own format
    bool colourFilter = true;            // false: one sample a pixel (LinearRaw), a monochrome sensor
};

// Writes the header, the IFD, the values too long to sit in their entries, then the one strip, so
// that a file cut short loses picture data and keeps its tags.
bool WriteSensorTiff(const std::string& path, const SensorPicture& picture);
