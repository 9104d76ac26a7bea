/*
 * Compares a picture's dimensions with the library's current width, height and area limits, in
 * that order, and reports the first one exceeded together with its value.
 */
#include "core/imaging/size_limits.h"

#include <cstdint>

#include <magick/MagickCore.h>

namespace {

Failure OverLimit(FailureLimit limit, ResourceType resource)
{
    return {.kind = FailureKind::TooLarge, .limit = limit, .allowed = GetMagickResourceLimit(resource)};
}

}  // namespace

Failure SizeLimitFailure(std::uint64_t width, std::uint64_t height)
{
    if (width > GetMagickResourceLimit(WidthResource))
        return OverLimit(FailureLimit::Width, WidthResource);
    if (height > GetMagickResourceLimit(HeightResource))
        return OverLimit(FailureLimit::Height, HeightResource);
    // Tested by division before multiplying: 4294967296 x 4294967296 would wrap to 0 and pass the
    // area test.
    const bool areaWraps = width != 0 && height > UINT64_MAX / width;
    if (areaWraps || width * height > GetMagickResourceLimit(AreaResource))
        return OverLimit(FailureLimit::Area, AreaResource);
    return {};
}
