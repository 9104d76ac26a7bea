#include "core/imaging/raw_image.h"

#include <array>
#include <cerrno>
#include <functional>
#include <memory>
#include <set>

#include <libraw.h>
#include <unistd.h>

#include "core/failures/system_failure.h"

#include "core/imaging/literal_image_path.h"
#include "core/platform/text_case.h"

namespace {

// Without these, LibRaw's own handlers write memory and data errors to stderr.
constexpr unsigned kQuiet = LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK;

// The EXIF orientation of each of LibRaw's flips: bit 2 swaps the axes, bit 1 turns the picture
// upside down, bit 0 mirrors it left to right.
constexpr std::array<int, 8> kOrientationOfFlip = {1, 2, 4, 3, 5, 8, 6, 7};

// LibRaw's state for one file: far too large for a thread's stack.
using RawPtr = std::unique_ptr<LibRaw>;

struct ProcessedDeleter {
    void operator()(libraw_processed_image_t* picture) const { LibRaw::dcraw_clear_mem(picture); }
};
using ProcessedPtr = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

// LibRaw's codes for data it could not make sense of: its "Input/output error" is a read past
// the end or a value that points nowhere, not a failing disk, once the file could be opened.
FailureKind KindOfCode(int code, FailureKind otherwise)
{
    switch (code) {
    case LIBRAW_IO_ERROR:
    case LIBRAW_DATA_ERROR:
        return FailureKind::DamagedRaw;
    case LIBRAW_UNSUFFICIENT_MEMORY:
    case LIBRAW_TOO_BIG:
    case LIBRAW_MEMPOOL_OVERFLOW:
        return FailureKind::TooLarge;
    default:
        return otherwise;
    }
}

bool Succeeded(int code, Failure* failure, FailureKind otherwise = FailureKind::RawNotDecoded)
{
    if (code == LIBRAW_SUCCESS)
        return true;
    if (failure)
        *failure = {.kind = KindOfCode(code, otherwise), .text = libraw_strerror(code)};
    return false;
}

void Fail(FailureKind kind, const char* reason, Failure* failure)
{
    if (failure)
        *failure = {.kind = kind, .text = reason};
}

RawPtr OpenRaw(const std::string& name, Failure* failure)
{
    if (failure)
        *failure = {};
    auto raw = std::make_unique<LibRaw>(kQuiet);
    const int code = raw->open_file(name.c_str());
    // LibRaw says the same of a file it cannot open at all.
    if (code == LIBRAW_IO_ERROR && access(name.c_str(), R_OK) != 0) {
        if (failure)
            *failure = SystemFailure(errno);
        return nullptr;
    }
    if (!Succeeded(code, failure, FailureKind::Unreadable))
        return nullptr;
    return raw;
}

// Only right after opening: processing and size adjustment replace the flip with the one asked for.
int Orientation(const LibRaw& raw)
{
    const int flip = raw.imgdata.sizes.flip;
    return flip >= 0 && flip < static_cast<int>(kOrientationOfFlip.size()) ? kOrientationOfFlip[flip] : 1;
}

std::string FormatName(const LibRaw& raw, const std::string& name)
{
    if (raw.imgdata.idata.dng_version != 0)
        return "DNG";
    const std::string extension = text_case::UpperAscii(PlainExtension(name));
    return extension.empty() ? "RAW" : extension;
}

// So that LibRaw does not spend memory on a picture the imaging library would then refuse.
bool WithinLibraryLimits(const libraw_image_sizes_t& sizes, bool halfSize)
{
    const unsigned shrink = halfSize ? 1 : 0;
    const MagickSizeType width = (sizes.width + shrink) >> shrink;
    const MagickSizeType height = (sizes.height + shrink) >> shrink;
    return width <= GetMagickResourceLimit(WidthResource) && height <= GetMagickResourceLimit(HeightResource) &&
           width * height <= GetMagickResourceLimit(AreaResource);
}

void ChooseDevelopment(libraw_output_params_t& params, bool halfSize)
{
    params.use_camera_wb = 1;
    params.output_color = 1;  // sRGB, with its own tone curve rather than LibRaw's default BT.709 one
    params.gamm[0] = 1 / 2.4;
    params.gamm[1] = 12.92;
    params.output_bps = 16;
    params.half_size = halfSize ? 1 : 0;
    params.user_flip = 0;
}

int GoOnUnlessAbandoned(void* abandon, LibRaw_progress, int, int)
{
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? 1 : 0;
}

ProcessedPtr Develop(LibRaw& raw, bool halfSize, const std::atomic<bool>* abandon, Failure* failure)
{
    ChooseDevelopment(raw.imgdata.params, halfSize);
    if (abandon)
        raw.set_progress_handler(GoOnUnlessAbandoned, const_cast<void*>(static_cast<const void*>(abandon)));
    if (!Succeeded(raw.unpack(), failure) || !Succeeded(raw.dcraw_process(), failure))
        return nullptr;
    int code = LIBRAW_SUCCESS;
    ProcessedPtr picture(raw.dcraw_make_mem_image(&code));
    if (!picture)
        Succeeded(code, failure);
    return picture;
}

// A copy in the imaging library: monochrome sensors give one sample a pixel, all others three.
// Not through ConstituteImage, which in this version of the library goes on with a picture it
// has just released when the picture is refused.
ImagePtr LibraryImage(const libraw_processed_image_t& picture, Failure* failure)
{
    if (picture.colors != 1 && picture.colors != 3) {
        Fail(FailureKind::RawNotDecoded, "LibRaw gave a picture of neither one nor three colours", failure);
        return nullptr;
    }
    ImagePtr image(AcquireImage(nullptr));  // never null: the library ends the process instead
    image->depth = 16;
    if (SetImageExtent(image.get(), picture.width, picture.height) != MagickTrue ||
        ImportImagePixels(image.get(), 0, 0, picture.width, picture.height, picture.colors == 1 ? "I" : "RGB",
                          ShortPixel, picture.data) != MagickTrue) {
        Fail(FailureKind::PictureNotTaken,
             image->exception.reason ? image->exception.reason : "the imaging library could not take the picture",
             failure);
        return nullptr;
    }
    return image;
}

}  // namespace

bool IsRawExtension(std::string_view extension)
{
    static const std::set<std::string, std::less<>> kRawExtensions = {
        "3FR", "ARW", "CR2", "CR3", "CRW", "DCR", "DNG", "ERF", "IIQ", "K25", "KDC", "MEF", "MOS",
        "MRW", "NEF", "NRW", "ORF", "PEF", "RAF", "RAW", "RMF", "RW2", "SR2", "SRF", "SRW", "X3F"};
    return kRawExtensions.contains(text_case::UpperAscii(extension));
}

std::optional<RawHeader> ReadRawHeader(const std::string& name, Failure* failure)
{
    const RawPtr raw = OpenRaw(name, failure);
    if (!raw)
        return std::nullopt;
    RawHeader header;
    header.orientation = Orientation(*raw);
    header.format = FormatName(*raw, name);
    // The size a decode gives, as for sensors whose pixels are not square, but not turned.
    raw->imgdata.params.user_flip = 0;
    if (!Succeeded(raw->adjust_sizes_info_only(), failure, FailureKind::Unreadable))
        return std::nullopt;
    header.width = raw->imgdata.sizes.iwidth;
    header.height = raw->imgdata.sizes.iheight;
    return header;
}

ImagePtr DecodeRaw(const std::string& name, bool halfSize, Failure* failure, const std::atomic<bool>* abandon)
{
    const RawPtr raw = OpenRaw(name, failure);
    if (!raw)
        return nullptr;
    const int orientation = Orientation(*raw);
    const std::string format = FormatName(*raw, name);
    if (!WithinLibraryLimits(raw->imgdata.sizes, halfSize)) {
        Fail(FailureKind::TooLarge, "the picture is over the imaging library's size limits", failure);
        return nullptr;
    }
    const ProcessedPtr picture = Develop(*raw, halfSize, abandon, failure);
    if (!picture)
        return nullptr;
    // LibRaw's buffers go before the library's copy is made.
    raw->recycle();
    ImagePtr image = LibraryImage(*picture, failure);
    if (!image)
        return nullptr;
    image->orientation = static_cast<OrientationType>(orientation);
    CopyMagickString(image->magick, format.c_str(), MaxTextExtent);
    return image;
}
