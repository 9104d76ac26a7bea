/*
 * Finds a picture's orientation, preferring the value ImageMagick already holds. Only when that is
 * undefined does it open the file with Exiv2, where a usable EXIF value wins over XMP. An
 * exception from Exiv2 counts as upright.
 */
#include "core/imaging/picture_orientation.h"

#include <exception>

#include <exiv2/exiv2.hpp>

#include "core/imaging/exiv2_setup.h"

namespace {

bool IsOrientation(long value)
{
    return value >= 1 && value <= 8;
}

template <typename Data, typename Key>
long NumberOf(const Data& data, const char* key)
{
    const auto found = data.findKey(Key(key));
    // 0 for a missing or empty tag lies outside 1..8, so IsOrientation turns it down like a bad
    // value.
    return found == data.end() || found->count() == 0 ? 0 : found->toLong();
}

// What the file's metadata says, as Exiv2 reads it; 1 when it says nothing of use.
int MetadataOrientation(const std::string& name)
{
    InitialiseExiv2();
    try {
        const auto file = Exiv2::ImageFactory::open(name);
        file->readMetadata();
        const long exif = NumberOf<Exiv2::ExifData, Exiv2::ExifKey>(file->exifData(), "Exif.Image.Orientation");
        if (IsOrientation(exif))
            return static_cast<int>(exif);
        const long xmp = NumberOf<Exiv2::XmpData, Exiv2::XmpKey>(file->xmpData(), "Xmp.tiff.Orientation");
        return IsOrientation(xmp) ? static_cast<int>(xmp) : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace

int PictureOrientation(const Image& image, const std::string& name)
{
    // A defined value out of range gives 1 at once, without asking the file.
    if (image.orientation != UndefinedOrientation)
        return IsOrientation(image.orientation) ? static_cast<int>(image.orientation) : 1;
    return MetadataOrientation(name);
}
