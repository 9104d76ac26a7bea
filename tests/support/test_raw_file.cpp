#include "support/test_raw_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kBlack = 256;
constexpr unsigned kWhite = 4095;
constexpr int kRedBandEnd = kTestRawWidth * 3 / 8;
constexpr int kBlueBandStart = kTestRawWidth * 5 / 8;

// Light on the sensor behind its red, green and blue filters, as parts of the range above black.
struct Light {
    double red, green, blue;
};
constexpr Light kRedLight{0.40, 0.05, 0.04};
constexpr Light kBlueLight{0.025, 0.05, 0.64};
// What the camera saw as neutral: the file's AsShotNeutral.
constexpr Light kNeutral{0.5, 1.0, 0.8};
constexpr Light kGreyLight{kNeutral.red / 2, kNeutral.green / 2, kNeutral.blue / 2};

enum TiffType : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSignedRational = 10 };

constexpr std::uint16_t kStripOffsetsTag = 273;

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string bytes;  // the values, little-endian
};

void Put16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

TiffEntry Bytes(std::uint16_t tag, std::initializer_list<unsigned> values)
{
    TiffEntry entry{tag, kByte, static_cast<std::uint32_t>(values.size()), {}};
    for (const unsigned value : values)
        entry.bytes.push_back(static_cast<char>(value));
    return entry;
}

TiffEntry Shorts(std::uint16_t tag, std::initializer_list<unsigned> values)
{
    TiffEntry entry{tag, kShort, static_cast<std::uint32_t>(values.size()), {}};
    for (const unsigned value : values)
        Put16(entry.bytes, value);
    return entry;
}

TiffEntry Long(std::uint16_t tag, std::uint32_t value)
{
    TiffEntry entry{tag, kLong, 1, {}};
    Put32(entry.bytes, value);
    return entry;
}

TiffEntry Ascii(std::uint16_t tag, const std::string& text)
{
    return {tag, kAscii, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}

// RATIONAL or SRATIONAL values in ten-thousandths.
TiffEntry Fractions(std::uint16_t tag, TiffType type, std::initializer_list<double> values)
{
    TiffEntry entry{tag, type, static_cast<std::uint32_t>(values.size()), {}};
    for (const double value : values) {
        Put32(entry.bytes, static_cast<std::uint32_t>(std::lround(value * 10000)));
        Put32(entry.bytes, 10000);
    }
    return entry;
}

// A little-endian TIFF of one IFD: the header, the IFD, the values too long to sit in their
// entries, then the one strip, so that a file cut short loses picture data and keeps its tags.
std::string Tiff(std::vector<TiffEntry> entries, const std::string& strip)
{
    entries.push_back(Long(kStripOffsetsTag, 0));
    entries.push_back(Long(279, static_cast<std::uint32_t>(strip.size())));  // StripByteCounts
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    const auto ifdSize = static_cast<std::uint32_t>(2 + 12 * entries.size() + 4);
    std::uint32_t valuesSize = 0;
    for (const TiffEntry& entry : entries)
        if (entry.bytes.size() > 4)
            valuesSize += static_cast<std::uint32_t>((entry.bytes.size() + 1) & ~std::size_t{1});
    for (TiffEntry& entry : entries)
        if (entry.tag == kStripOffsetsTag) {
            entry.bytes.clear();
            Put32(entry.bytes, 8 + ifdSize + valuesSize);
        }

    std::string out = "II";
    Put16(out, 42);
    Put32(out, 8);
    Put16(out, static_cast<unsigned>(entries.size()));
    std::string values;
    for (const TiffEntry& entry : entries) {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, entry.count);
        if (entry.bytes.size() <= 4) {
            out += entry.bytes + std::string(4 - entry.bytes.size(), '\0');
            continue;
        }
        Put32(out, static_cast<std::uint32_t>(8 + ifdSize + values.size()));
        values += entry.bytes;
        if (values.size() % 2)
            values.push_back('\0');
    }
    Put32(out, 0);  // no further IFD
    return out + values + strip;
}

unsigned Sample(double light)
{
    return kBlack + static_cast<unsigned>(std::lround(light * (kWhite - kBlack)));
}

// The value behind the filter at (x, y) of the RGGB pattern.
unsigned BayerSample(int x, int y)
{
    const Light& light = x < kRedBandEnd ? kRedLight : x < kBlueBandStart ? kGreyLight : kBlueLight;
    if (y % 2 == 0 && x % 2 == 0)
        return Sample(light.red);
    if (y % 2 == 1 && x % 2 == 1)
        return Sample(light.blue);
    return Sample(light.green);
}

std::string Strip(bool monochrome)
{
    std::string strip;
    for (int y = 0; y < kTestRawHeight; ++y)
        for (int x = 0; x < kTestRawWidth; ++x)
            Put16(strip, monochrome ? Sample(kGreyLight.green) : BayerSample(x, y));
    return strip;
}

std::vector<TiffEntry> Entries(const TestRawOptions& options)
{
    std::vector<TiffEntry> entries = {
        Long(254, 0),  // NewSubfileType: the main picture
        Long(256, kTestRawWidth),
        Long(257, kTestRawHeight),
        Shorts(258, {16}),                                       // BitsPerSample
        Shorts(259, {1}),                                        // Compression: none
        Shorts(262, {options.monochrome ? 34892u : 32803u}),     // PhotometricInterpretation: LinearRaw or CFA
        Ascii(271, "Kestrova"),                                  // Make
        Ascii(272, "Test Sensor"),                               // Model
        Shorts(274, {static_cast<unsigned>(options.orientation)}),
        Shorts(277, {1}),                                        // SamplesPerPixel
        Long(278, kTestRawHeight),                               // RowsPerStrip
        Shorts(284, {1}),                                        // PlanarConfiguration: chunky
        Ascii(50708, "Kestrova Test Sensor"),                    // UniqueCameraModel
        Shorts(50714, {kBlack}),                                 // BlackLevel
        Shorts(50717, {kWhite}),                                 // WhiteLevel
    };
    if (options.dng)
        entries.push_back(Bytes(50706, {1, 4, 0, 0}));  // DNGVersion
    if (options.monochrome)
        return entries;
    entries.push_back(Shorts(33421, {2, 2}));       // CFARepeatPatternDim
    entries.push_back(Bytes(33422, {0, 1, 1, 2}));  // CFAPattern: RGGB
    // ColorMatrix1, from XYZ to the camera: the one from XYZ to linear sRGB, so that the camera's
    // colours come out unchanged.
    entries.push_back(Fractions(50721, kSignedRational,
                                {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108, 0.0415560, 0.0556434,
                                 -0.2040259, 1.0572252}));
    entries.push_back(Fractions(50728, kRational, {kNeutral.red, kNeutral.green, kNeutral.blue}));  // AsShotNeutral
    entries.push_back(Shorts(50778, {21}));  // CalibrationIlluminant1: D65
    return entries;
}

}  // namespace

bool WriteTestRawFile(const std::string& path, const TestRawOptions& options)
{
    const std::string raw = Tiff(Entries(options), Strip(options.monochrome));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(raw.data(), static_cast<std::streamsize>(raw.size()));
    return static_cast<bool>(file.flush());
}

std::string ColourAt(const Image& image, int x, int y)
{
    const std::unique_ptr<ExceptionInfo, decltype(&DestroyExceptionInfo)> exception(AcquireExceptionInfo(),
                                                                                     DestroyExceptionInfo);
    const PixelPacket* pixel = GetVirtualPixels(&image, x, y, 1, 1, exception.get());
    if (!pixel)
        return "no pixel";
    const double red = pixel->red;
    const double green = pixel->green;
    const double blue = pixel->blue;
    if (std::max({red, green, blue}) - std::min({red, green, blue}) < 0.03 * QuantumRange && green > 0.2 * QuantumRange)
        return "grey";
    if (red > 2 * std::max(green, blue))
        return "red";
    if (blue > 2 * std::max(red, green))
        return "blue";
    return "rgb(" + std::to_string(pixel->red) + "," + std::to_string(pixel->green) + "," +
           std::to_string(pixel->blue) + ")";
}
