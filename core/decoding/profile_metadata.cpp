#include "core/decoding/profile_metadata.h"

#include <string_view>

#include "core/imaging/capture_date.h"

namespace {

// The view points into the image's own profile, so it must not outlive the image. A missing
// profile gives an empty view.
std::string_view ProfileBytes(const Image& image, const char* name)
{
    const StringInfo* profile = GetImageProfile(&image, name);
    if (!profile)
        return {};
    return {reinterpret_cast<const char*>(GetStringInfoDatum(profile)), GetStringInfoLength(profile)};
}

bool IsJpeg(const Image& image)
{
    return std::string_view(image.magick) == "JPEG";
}

}  // namespace

std::optional<CopyrightNotice> ProfileNotice(const Image& image)
{
    if (!IsJpeg(image))
        return std::nullopt;
    std::string_view xmp = ProfileBytes(image, "xmp");
    // Emptying the view here skips the XMP packet while the EXIF and IPTC profiles are still
    // searched.
    if (xmp.find("rights") == std::string_view::npos)
        xmp = {};
    return NoticeOfProfiles(ProfileBytes(image, "exif"), xmp, ProfileBytes(image, "iptc"));
}

std::optional<std::string> ProfileCaptureDate(const Image& image)
{
    if (!IsJpeg(image))
        return std::nullopt;
    return CaptureDateOfExif(ProfileBytes(image, "exif"));
}
