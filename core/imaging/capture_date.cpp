/*
 * Finds the date a photo was taken, either from an EXIF block already in memory or from a file
 * opened through Exiv2. Both ways try the original date first and the digitized one second, and
 * give an empty string when neither has text. The two must keep the same order of preference, or
 * one photo could get different dates.
 */
#include "core/imaging/capture_date.h"

#include <cstdint>
#include <exception>

#include <exiv2/exiv2.hpp>

#include "core/imaging/exif_walk.h"
#include "core/imaging/exiv2_setup.h"

namespace {

constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint16_t kCreateDateTag = 0x9004;

std::string KeyText(const Exiv2::ExifData& exif, const char* key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? std::string() : found->toString();
}

}  // namespace

std::string CaptureDateOfExif(std::string_view exif)
{
    const ExifWalk walk(exif);
    const std::optional<std::uint64_t> first = walk.FirstDirectory();
    // Each step runs only if the one before found something, so a missing link ends in the empty
    // result below.
    const std::optional<std::uint64_t> pointer = first ? walk.Entry(*first, kExifDirectoryTag) : std::nullopt;
    const std::optional<std::uint64_t> directory = pointer ? walk.Pointer(*pointer) : std::nullopt;
    if (!directory)
        return {};
    for (const std::uint16_t tag : {kDateTimeOriginalTag, kCreateDateTag})
        if (const std::optional<std::uint64_t> entry = walk.Entry(*directory, tag)) {
            std::string text = walk.Text(*entry);
            // An entry that is present but empty does not stop the search; the second tag still
            // gets its turn.
            if (!text.empty())
                return text;
        }
    return {};
}

std::string ReadCaptureDate(const std::string& name)
{
    InitialiseExiv2();
    try {
        const auto image = Exiv2::ImageFactory::open(name);
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        std::string text = KeyText(exif, "Exif.Photo.DateTimeOriginal");
        return text.empty() ? KeyText(exif, "Exif.Photo.DateTimeDigitized") : text;
    } catch (const std::exception&) {
        return {};
    }
}
