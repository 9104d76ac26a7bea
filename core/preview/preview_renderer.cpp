#include "core/preview/preview_renderer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include <sys/stat.h>

#include "core/imaging/colour_profiles.h"
#include "core/imaging/picture_orientation.h"

namespace {

// The backdrop under transparent pixels is the pane's own gray, so transparency reads as "no
// picture here".
constexpr int kBackdropGray = 189;

class ExceptionRecord {
public:
    ExceptionRecord() : m_exception(AcquireExceptionInfo()) {}
    ~ExceptionRecord() { DestroyExceptionInfo(m_exception); }
    ExceptionRecord(const ExceptionRecord&) = delete;
    ExceptionRecord& operator=(const ExceptionRecord&) = delete;

    ExceptionInfo* Get() const { return m_exception; }

private:
    ExceptionInfo* m_exception;
};

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

// The frames' sizes as the list states them, all frames together; a header is checked before
// anything is decoded.
bool FitsPreviewBudget(const Image& images)
{
    std::uint64_t total = 0;
    for (const Image* frame = &images; frame; frame = GetNextImageInList(frame)) {
        if (frame->columns > kMaxPreviewPixels || frame->rows > kMaxPreviewPixels)
            return false;
        total += static_cast<std::uint64_t>(frame->columns) * frame->rows;
        if (total > kMaxPreviewPixels)
            return false;
    }
    return true;
}

// Reads `path` (or with `pingOnly` its header) asking the coder to decode at about `hint`. Only
// coders with a reduced read take the hint (JPEG scales while decoding); others read in full, so
// their header still states the full size and the caller refuses them before the read.
ImagePtr ReadWithSizeHint(const std::string& path, SizeI hint, bool pingOnly)
{
    return ProbeImageScaled(path, pingOnly, static_cast<std::size_t>(hint.cx), static_cast<std::size_t>(hint.cy));
}

ImagePtr FirstFrame(ImagePtr image)
{
    const ImagePtr rest(SplitImageList(image.get()));
    return image;
}

// A turned photo shows as a viewer shows it. Done on the reduced picture, before the fit, which
// measures the picture as it shows.
ImagePtr Upright(ImagePtr image)
{
    if (image->orientation <= TopLeftOrientation || image->orientation > LeftBottomOrientation)
        return image;
    const ExceptionRecord exception;
    return ImagePtr(AutoOrientImage(image.get(), image->orientation, exception.Get()));
}

// Never enlarges. A sliver such as 10000 x 1 rounds to 0 rows, which the library refuses; it keeps
// one pixel instead so that it still shows.
ImagePtr ReducedToFit(ImagePtr image, const RectI& area)
{
    const SizeI size{static_cast<int>(image->columns), static_cast<int>(image->rows)};
    const FitResult fit = ShrinkToFit(size, area);
    if (!fit.changed)
        return image;
    const ExceptionRecord exception;
    const auto width = static_cast<size_t>(std::max(1, fit.size.cx));
    const auto height = static_cast<size_t>(std::max(1, fit.size.cy));
    return ImagePtr(ThumbnailImage(image.get(), width, height, exception.Get()));
}

// Converts `image` through the profile in the file at `path`: attached first where the image has
// none, then converting from the one it has.
bool ApplyProfile(Image& image, const char* path)
{
    const ExceptionRecord exception;
    StringInfo* profile = FileToStringInfo(path, ~0UL, exception.Get());
    if (!profile)
        return false;
    const bool applied = ProfileImage(&image, "icc", GetStringInfoDatum(profile), GetStringInfoLength(profile),
                                      MagickTrue) == MagickTrue;
    DestroyStringInfo(profile);
    return applied;
}

// The pane shows sRGB samples as they stand, so pictures in other colour spaces go to sRGB as the
// writers take them: CMYK as the conversion does, through its own profile or a generic press
// profile; RGB with a profile (Adobe RGB, Display P3...) through it, as "convert to sRGB" writes
// it, or shown as stored when the profile cannot be used; others (HEIC's YCbCr, linear RGB, gray)
// by the library's formulas.
bool ToDisplayColours(Image& image)
{
    if (image.colorspace == CMYKColorspace) {
        if (!GetImageProfile(&image, "icc") && !ApplyProfile(image, kGenericCmykProfile))
            return false;
        if (!ApplyProfile(image, kSrgbProfile))
            return false;
    } else if (image.colorspace == sRGBColorspace && GetImageProfile(&image, "icc")) {
        ApplyProfile(image, kSrgbProfile);
    }
    return image.colorspace == sRGBColorspace || TransformImageColorspace(&image, sRGBColorspace) == MagickTrue;
}

ImagePtr ReadBackdrop(size_t columns, size_t rows)
{
    const ImageInfoPtr info(AcquireImageInfo());
    if (!info)
        return nullptr;
    char name[MaxTextExtent];
    std::snprintf(name, sizeof name, "xc:#%02X%02X%02X", kBackdropGray, kBackdropGray, kBackdropGray);
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    CloneString(&info->size, size.c_str());
    CopyMagickString(info->filename, name, MaxTextExtent);
    const ExceptionRecord exception;
    return ImagePtr(ReadImage(info.get(), exception.Get()));
}

// Blends transparent and half-transparent pixels with the pane's gray; the result is opaque.
ImagePtr OverPanelGray(ImagePtr image)
{
    if (!image->matte)
        return image;
    ImagePtr backdrop = ReadBackdrop(image->columns, image->rows);
    if (!backdrop || CompositeImage(backdrop.get(), AtopCompositeOp, image.get(), 0, 0) != MagickTrue)
        return nullptr;
    return backdrop;
}

std::uint32_t DibPixel(const PixelPacket& pixel)
{
    return 0xFF000000u | (std::uint32_t{ScaleQuantumToChar(GetPixelRed(&pixel))} << 16)
         | (std::uint32_t{ScaleQuantumToChar(GetPixelGreen(&pixel))} << 8)
         | std::uint32_t{ScaleQuantumToChar(GetPixelBlue(&pixel))};
}

}  // namespace

std::optional<PreviewFileKey> PreviewKeyOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    const std::int64_t modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return PreviewFileKey{path, static_cast<std::uintmax_t>(status.st_size), modified};
}

std::variant<ImagePtr, PreviewRefusal> DecodeForPreview(const std::string& path, SizeI fit)
{
    ImagePtr header = ProbeHeader(path);
    if (!header)
        return PreviewRefusal::Unreadable;
    const int orientation = PictureOrientation(*header, path);
    ImagePtr image;
    if (FitsPreviewBudget(*header)) {
        // A header that took a whole read has its pixels already.
        image = header->ping == MagickTrue ? ProbeImage(path, false) : std::move(header);
    } else {
        // The decoder's size hint applies to the picture as stored.
        if (orientation >= LeftTopOrientation)
            fit = {fit.cy, fit.cx};
        const ImagePtr reduced = ReadWithSizeHint(path, fit, true);
        if (!reduced || !FitsPreviewBudget(*reduced))
            return PreviewRefusal::TooLarge;
        image = ReadWithSizeHint(path, fit, false);
    }
    if (!image)
        return PreviewRefusal::Unreadable;
    image->orientation = static_cast<OrientationType>(orientation);
    return FirstFrame(std::move(image));
}

std::optional<PreviewBitmap> CreateDibFromImage(const Image& image)
{
    PreviewBitmap bitmap;
    bitmap.width = static_cast<int>(image.columns);
    bitmap.height = static_cast<int>(image.rows);
    bitmap.pixels.resize(static_cast<size_t>(image.columns) * image.rows);
    const ExceptionRecord exception;
    for (size_t y = 0; y < image.rows; ++y) {
        const PixelPacket* row = GetVirtualPixels(&image, 0, static_cast<ssize_t>(y), image.columns, 1, exception.Get());
        if (!row)
            return std::nullopt;
        std::transform(row, row + image.columns, bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.columns),
                       DibPixel);
    }
    return bitmap;
}

std::variant<PreviewPicture, PreviewRefusal> RenderPreview(const std::string& path, const RectI& area)
{
    const SizeI fit{area.right - area.left, area.bottom - area.top};
    if (fit.cx <= 0 || fit.cy <= 0)
        return PreviewRefusal::Unreadable;
    std::variant<ImagePtr, PreviewRefusal> decoded = DecodeForPreview(path, fit);
    if (const auto* refusal = std::get_if<PreviewRefusal>(&decoded))
        return *refusal;
    return RenderPreview(std::move(std::get<ImagePtr>(decoded)), area);
}

std::variant<PreviewPicture, PreviewRefusal> RenderPreview(ImagePtr decoded, const RectI& area)
{
    if (!decoded || area.right - area.left <= 0 || area.bottom - area.top <= 0)
        return PreviewRefusal::Unreadable;
    ImagePtr image = Upright(std::move(decoded));
    if (image)
        image = ReducedToFit(std::move(image), area);
    if (!image || !ToDisplayColours(*image))
        return PreviewRefusal::Unreadable;
    image = OverPanelGray(std::move(image));
    if (!image)
        return PreviewRefusal::Unreadable;
    std::optional<PreviewBitmap> bitmap = CreateDibFromImage(*image);
    if (!bitmap)
        return PreviewRefusal::Unreadable;
    const RectI placement = CenterInRect({bitmap->width, bitmap->height}, area);
    return PreviewPicture{std::move(*bitmap), placement};
}
