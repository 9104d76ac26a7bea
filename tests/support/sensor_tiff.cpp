/*
 * Builds a complete TIFF-based raw file in memory and writes it in one go. Entries turns the
 * picture's description into tag entries, Strip turns the samples into little-endian bytes, and
 * Tiff adds the two strip tags, works out the offsets and joins everything. The small helpers each
 * make one entry with its values already encoded, so Tiff needs only their byte lengths to lay out
 * the file.
 */
#include "support/sensor_tiff.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>

namespace {

enum TiffType : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSignedRational = 10 };

constexpr std::uint16_t kStripOffsetsTag = 273;

// One IFD entry before layout. The count is in values, not bytes: three SHORTs have count 3 and
// six bytes, too many for the entry's four-byte field.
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
    // TIFF counts the closing NUL as part of the text, so the 8 letters of "Kestrova" give count
    // 9.
    return {tag, kAscii, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}

// RATIONAL or SRATIONAL values in ten-thousandths.
TiffEntry Fractions(std::uint16_t tag, TiffType type, std::initializer_list<double> values)
{
    TiffEntry entry{tag, type, static_cast<std::uint32_t>(values.size()), {}};
    for (const double value : values) {
        // A negative value wraps to its two's complement, which is how SRATIONAL stores it:
        // -1.5371385 rounds to -15371 and is written as 0xFFFFC3F5.
        Put32(entry.bytes, static_cast<std::uint32_t>(std::lround(value * 10000)));
        Put32(entry.bytes, 10000);
    }
    return entry;
}

// A little-endian TIFF of one IFD, laid out as WriteSensorTiff tells.
std::string Tiff(std::vector<TiffEntry> entries, const std::string& strip)
{
    // A placeholder, since the offset depends on the size of all the entries. It is four bytes
    // before and after it is filled in, so filling it in moves nothing.
    entries.push_back(Long(kStripOffsetsTag, 0));
    entries.push_back(Long(279, static_cast<std::uint32_t>(strip.size())));  // StripByteCounts
    // TIFF wants the entries in ascending tag order, which the order they were added in does not
    // give.
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    // Two bytes of entry count, 12 for each entry and four for the next IFD's offset: 23 entries
    // take 282 bytes, so their long values start at 290, after the 8-byte header.
    const auto ifdSize = static_cast<std::uint32_t>(2 + 12 * entries.size() + 4);
    std::uint32_t valuesSize = 0;
    // Only values longer than four bytes go outside the entry, each rounded up to an even length:
    // 9 bytes take 10. This must match the padding in the loop below, or the strip offset would
    // point to the wrong place.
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
        // Taken before the append, so it is where this entry's values begin.
        Put32(out, static_cast<std::uint32_t>(8 + ifdSize + values.size()));
        values += entry.bytes;
        if (values.size() % 2)
            values.push_back('\0');
    }
    Put32(out, 0);  // no further IFD
    return out + values + strip;
}

std::string Strip(const std::vector<std::uint16_t>& samples)
{
    std::string strip;
    strip.reserve(2 * samples.size());
    for (const std::uint16_t sample : samples)
        Put16(strip, sample);
    return strip;
}

std::vector<TiffEntry> Entries(const SensorPicture& picture)
{
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    std::vector<TiffEntry> entries = {
        Long(254, 0),  // NewSubfileType: the main picture
        Long(256, width),
        Long(257, height),
        Shorts(258, {16}),                                       // BitsPerSample
        Shorts(259, {1}),                                        // Compression: none
        Shorts(262, {picture.colourFilter ? 32803u : 34892u}),   // PhotometricInterpretation: CFA or LinearRaw
        Ascii(271, "Kestrova"),                                  // Make
        Ascii(272, "Test Sensor"),                               // Model
        Shorts(274, {static_cast<unsigned>(picture.orientation)}),
        Shorts(277, {1}),                                        // SamplesPerPixel
        Long(278, height),                                       // RowsPerStrip
        Shorts(284, {1}),                                        // PlanarConfiguration: chunky
        Ascii(50708, "Kestrova Test Sensor"),                    // UniqueCameraModel
        Shorts(50714, {picture.black}),                          // BlackLevel
        Shorts(50717, {picture.white}),                          // WhiteLevel
    };
    if (picture.dng)
        entries.push_back(Bytes(50706, {1, 4, 0, 0}));  // DNGVersion
    if (!picture.colourFilter)
        return entries;
    entries.push_back(Shorts(33421, {2, 2}));       // CFARepeatPatternDim
    entries.push_back(Bytes(33422, {0, 1, 1, 2}));  // CFAPattern: RGGB
    entries.push_back(Fractions(50721, kSignedRational,  // ColorMatrix1, from XYZ to the camera
                                {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108, 0.0415560, 0.0556434,
                                 -0.2040259, 1.0572252}));
    const auto [red, green, blue] = picture.neutral;
    entries.push_back(Fractions(50728, kRational, {red, green, blue}));  // AsShotNeutral
    entries.push_back(Shorts(50778, {21}));  // CalibrationIlluminant1: D65
    return entries;
}

}  // namespace

bool WriteSensorTiff(const std::string& path, const SensorPicture& picture)
{
    // The strip's byte count comes from the samples, so there must be width x height of them for
    // it to agree with the size tags.
    const std::string bytes = Tiff(Entries(picture), Strip(picture.samples));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a write error that buffering could hide until the file closes, too
    // late to return.
    return static_cast<bool>(file.flush());
}
