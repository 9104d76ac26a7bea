#include "core/decoding/source_headers.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/profile_metadata.h"
#include "core/imaging/heif_image.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/library_text.h"
#include "core/imaging/picture_orientation.h"
#include "core/imaging/raw_image.h"
#include "core/imaging/source_file.h"

namespace {

// Each page's size where the pages of a paged source differ; empty otherwise.
std::vector<SizeI> UnequalPageSizes(const Image& images, const ImageHeader& header)
{
    // Single pictures, animations and sources of more than kMaxSizedPages pages give an empty
    // list, just as pages of equal size do. Callers therefore cannot take an empty list to mean
    // that the pages are equal.
    if (header.frames < 2 || header.frames > kMaxSizedPages || IsAnimation(header))
        return {};
    std::vector<SizeI> sizes;
    for (const Image* page = &images; page; page = GetNextImageInList(page))
        sizes.push_back({static_cast<int>(page->columns), static_cast<int>(page->rows)});
    // One differing page is enough to return them all, in page order: 800x600, 800x600 and 600x800
    // give three entries, not just the odd one.
    const bool unequal = std::any_of(sizes.begin(), sizes.end(), [&](SizeI size) { return size != sizes.front(); });
    return unequal ? sizes : std::vector<SizeI>{};
}

}  // namespace

Failure InUserNames(Failure failure, const SourceFile& source)
{
    // The decoder was given Name(), so its messages mention that; the user knows the file by
    // Path().
    failure.text = WithUserNames(std::move(failure.text), {{source.Name(), source.Path()}});
    return failure;
}

HeaderResult ReadRawFileHeader(const SourceFile& source)
{
    Failure failure;
    const std::optional<RawHeader> raw = ReadRawHeader(source.Name(), &failure);
    if (!raw)
        return {std::nullopt, InUserNames(std::move(failure), source)};
    ImageHeader header;
    header.width = raw->width;
    header.height = raw->height;
    header.format = raw->format;
    // Raw and HEIF sources are recorded as one frame, so they are not handled as paged ones.
    header.frames = 1;
    header.orientation = raw->orientation;
    header.metadata = true;  // cameras write EXIF; LibRaw does not say
    return {std::move(header), {}};
}

HeaderResult ReadHeifFileHeader(const SourceFile& source)
{
    Failure failure;
    const std::optional<HeifHeader> heif = ReadHeifHeader(source.Name(), &failure);
    if (!heif)
        return {std::nullopt, InUserNames(std::move(failure), source)};
    ImageHeader header;
    header.width = heif->width;
    header.height = heif->height;
    header.format = heif->format;
    header.frames = 1;
    header.colourProfile = heif->colourProfile;
    header.metadata = heif->metadata;
    // The container's EXIF came with the header read: the file need not be read again for it.
    header.captured = heif->captured;
    return {std::move(header), {}};
}

HeaderResult ReadLibraryHeader(const SourceFile& source)
{
    LibraryReport report;
    const ImagePtr image = ProbeHeader(source.Name(), &report);
    if (!image)
        return {std::nullopt, LibraryFailure(report, FailureKind::Unreadable, {{source.Name(), source.Path()}})};
    ImageHeader header;
    header.width = static_cast<int>(image->columns);
    header.height = static_cast<int>(image->rows);
    header.format = image->magick;
    // Counts the images in the list the probe returned, while the width, height and profiles here
    // come from its first image.
    header.frames = GetImageListLength(image.get());
    header.orientation = PictureOrientation(*image, source.Name());
    header.cmyk = image->colorspace == CMYKColorspace;
    header.colourProfile = GetImageProfile(image.get(), "icc") != nullptr;
    header.metadata = GetImageProfile(image.get(), "exif") != nullptr || GetImageProfile(image.get(), "xmp") != nullptr;
    // Must come after the frame count and format are set, because the header is passed in to
    // decide whether page sizes matter.
    header.pageSizes = UnequalPageSizes(*image, header);
    header.copyright = ProfileNotice(*image);
    header.captured = ProfileCaptureDate(*image);
    return {std::move(header), {}};
}
