#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// Writes a width x height image made from the library's built-in `canvas` source (for example
// "gradient:red-blue" or "xc:none") to `path`, in the format of its extension. The name is handed
// to the library as it stands, so tests give plain names.
bool WriteTestImage(const std::string& path, int width, int height,
                    const std::string& canvas = "gradient:red-blue");

struct Rgb {
    int red = -1;
    int green = -1;
    int blue = -1;
    int alpha = -1;  // 255 opaque; PixelAt fills it, other users leave it alone
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The 8-bit samples (and opacity as alpha) of frame `frame` at (x, y) as the file stores them (CMYK files give their
// first three channels); all -1 when the file or pixel cannot be read.
Rgb PixelAt(const std::string& path, int x, int y, std::size_t frame = 0);

// A picture's size and 8-bit RGBA samples (of its first frame), for comparing two files' pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    bool operator==(const Picture&) const = default;
};

// The picture of the file at `path`; empty when it cannot be read.
Picture ReadPicture(const std::string& path);

// Puts an EXIF block saying `orientation` (1-8) right after the start of the JPEG at `path`.
bool AddExifOrientation(const std::string& path, int orientation);
