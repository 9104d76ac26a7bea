#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Pictures as phones and AVIF encoders write them, made with libheif's own encoder: Display P3
// colours with transparency. 48 x 32 in four quarters, each of one colour in P3 samples: opaque
// red and green above, half-transparent blue and fully transparent yellow below.
enum class HeifCoding { Hevc, Av1 };
// How the file says its colours are P3: with an ICC profile (phones), or with the nclx code
// points 12 (P3 primaries, D65), 13 (sRGB curve), 6 (matrix), which AVIF encoders write.
enum class P3Tag { IccProfile, Nclx };

// The Display P3 ICC profile: the P3 primaries, the D65 white and the sRGB curve, made by
// little CMS.
std::string DisplayP3Profile();

// With `xmp`, where given, as the picture's XMP packet.
bool WriteP3Heif(const std::string& path, HeifCoding coding, P3Tag tag, const std::string& xmp = {});

// A HEIC of 10 bits a sample, 256 x 4: a gray ramp from level 256 to 511 of 1023 across, one
// level a column, which 8 bits a sample would keep only one in four of.
bool WriteDeepHeic(const std::string& path);

// The quarters' centres in the picture and their P3 samples and alpha, as written.
struct P3Quarter {
    int x;
    int y;
    std::uint8_t red, green, blue, alpha;
};
const std::vector<P3Quarter>& P3Quarters();

// What heif-convert writes of a HEIF file: libheif's default decode of the primary picture (its
// transforms applied) as 8-bit RGBA, and the ICC profile the file carries.
struct HeifReference {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::string icc;
};
std::optional<HeifReference> DecodeAsHeifConvertDoes(const std::string& path);
