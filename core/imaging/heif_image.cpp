#include "core/imaging/capture_date.h"
#include "core/imaging/heif_image.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <libheif/heif.h>

#include "core/imaging/heif_pointers.h"
#include "core/imaging/nclx_profile.h"
#include "core/imaging/size_limits.h"

namespace {

// Enough of the start of a file for its whole file type box, brands and all, as writers make it.
constexpr std::size_t kFileTypeBytes = 256;

// libheif's error codes in our kinds; its message says the rest.
FailureKind KindOf(heif_error_code code, FailureKind otherwise)
{
    switch (code) {
    case heif_error_Unsupported_filetype:
    case heif_error_Unsupported_feature:
        return FailureKind::UnsupportedType;
    case heif_error_Invalid_input:
    case heif_error_Decoder_plugin_error:
        return FailureKind::DamagedData;
    case heif_error_Memory_allocation_error:  // also a picture over its security limits
        return FailureKind::TooLarge;
    default:
        return otherwise;
    }
}

bool Succeeded(const heif_error& error, FailureKind otherwise, Failure* failure)
{
    if (error.code == heif_error_Ok)
        return true;
    if (failure)
        *failure = {.kind = KindOf(error.code, otherwise), .text = error.message ? error.message : ""};
    return false;
}

// libheif refuses pictures wider or taller than this before it allocates them: the larger of the
// imaging library's side limits, as libheif has a single one for both.
int LargestSide()
{
    const MagickSizeType side =
        std::max(GetMagickResourceLimit(WidthResource), GetMagickResourceLimit(HeightResource));
    return static_cast<int>(std::min<MagickSizeType>(side, INT_MAX));
}

// The library's thread limit, which a conversion's share of the run sets (LibraryThreadShare),
// holds for libheif's tiles too; with one, they are decoded on the calling thread.
int DecodingThreads()
{
    const MagickSizeType threads = GetMagickResourceLimit(ThreadResource);
    return threads <= 1 ? 0 : static_cast<int>(std::min<MagickSizeType>(threads, INT_MAX));
}

struct OpenHeif {
    HeifContextPtr context;
    HeifHandlePtr primary;
};

std::optional<OpenHeif> Open(const std::string& name, FailureKind otherwise, Failure* failure)
{
    if (failure)
        *failure = {};
    OpenHeif heif{HeifContextPtr(heif_context_alloc()), nullptr};
    if (!heif.context) {
        if (failure)
            *failure = {.kind = FailureKind::OutOfMemory};
        return std::nullopt;
    }
    heif_context_set_maximum_image_size_limit(heif.context.get(), LargestSide());
    heif_context_set_max_decoding_threads(heif.context.get(), DecodingThreads());
    if (!Succeeded(heif_context_read_from_file(heif.context.get(), name.c_str(), nullptr), otherwise, failure))
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (!Succeeded(heif_context_get_primary_image_handle(heif.context.get(), &primary), otherwise, failure))
        return std::nullopt;
    heif.primary.reset(primary);
    return heif;
}

std::string FormatOf(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::vector<char> start(kFileTypeBytes);
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(start.data());
    const int length = static_cast<int>(in.gcount());
    const heif_brand2 brand = length >= 12 ? heif_read_main_brand(bytes, length) : 0;
    const bool av1 = brand == heif_fourcc_to_brand("avif") || brand == heif_fourcc_to_brand("avis") ||
                     heif_has_compatible_brand(bytes, length, "avif") == 1;
    return av1 ? "AVIF" : "HEIC";
}

// The ICC profile the file carries, else one for its colour description; empty for sRGB.
std::string ColourProfile(const heif_image_handle& handle)
{
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(&handle);
    if (size > 0) {
        std::string icc(size, '\0');
        if (heif_image_handle_get_raw_color_profile(&handle, icc.data()).code == heif_error_Ok)
            return icc;
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(&handle, &nclx).code != heif_error_Ok || !nclx)
        return {};
    const HeifNclxPtr owned(nclx);
    return NclxIccProfile(*owned);
}

// The metadata blocks of `type` ("Exif", "mime") with `contentType` ("" for any).
std::vector<std::string> MetadataBlocks(const heif_image_handle& handle, const char* type, const char* contentType)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(&handle, type);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    ids.resize(static_cast<std::size_t>(
        std::max(heif_image_handle_get_list_of_metadata_block_IDs(&handle, type, ids.data(), count), 0)));
    std::vector<std::string> blocks;
    for (const heif_item_id id : ids) {
        const char* content = heif_image_handle_get_metadata_content_type(&handle, id);
        if (*contentType && (!content || std::string(content) != contentType))
            continue;
        std::string block(heif_image_handle_get_metadata_size(&handle, id), '\0');
        if (heif_image_handle_get_metadata(&handle, id, block.data()).code == heif_error_Ok)
            blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<std::string> XmpBlocks(const heif_image_handle& handle)
{
    return MetadataBlocks(handle, "mime", "application/rdf+xml");
}

// A HEIF EXIF block starts with the offset of its TIFF header, past an optional "Exif\0\0". The
// library's writers take the block as JPEG stores it: that header, then the TIFF.
std::string ExifAsJpegStoresIt(const std::string& block)
{
    if (block.size() < 4)
        return {};
    std::uint32_t offset = 0;
    for (int i = 0; i < 4; ++i)
        offset = offset << 8 | std::uint8_t(block[static_cast<std::size_t>(i)]);
    if (offset >= block.size() - 4)
        return {};
    return std::string("Exif\0\0", 6) + block.substr(4 + offset);
}

void AttachProfile(Image& image, const char* name, const std::string& bytes)
{
    if (bytes.empty())
        return;
    StringInfo* profile = BlobToStringInfo(bytes.data(), bytes.size());
    if (!profile)
        return;
    SetImageProfile(&image, name, profile);
    DestroyStringInfo(profile);
}

void AttachDescription(Image& image, const heif_image_handle& handle)
{
    AttachProfile(image, "icc", ColourProfile(handle));
    const std::vector<std::string> exif = MetadataBlocks(handle, "Exif", "");
    if (!exif.empty())
        AttachProfile(image, "exif", ExifAsJpegStoresIt(exif.front()));
    const std::vector<std::string> xmp = XmpBlocks(handle);
    if (!xmp.empty())
        AttachProfile(image, "xmp", xmp.front());
}

// One row of interleaved samples of `bits` each (two bytes little-endian above 8) as 16-bit
// samples, the colours freed of premultiplied alpha where the picture has it.
void WidenRow(const std::uint8_t* row, std::size_t samples, int channels, int bits, bool premultiplied,
              std::vector<std::uint16_t>& out)
{
    const std::uint32_t top = (1u << bits) - 1;
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::uint16_t>(bits > 8 ? row[2 * i] | row[2 * i + 1] << 8 : row[i]);
    for (std::size_t pixel = 0; premultiplied && pixel + 3 < samples; pixel += static_cast<std::size_t>(channels)) {
        const std::uint32_t alpha = out[pixel + 3];
        for (std::size_t c = 0; alpha > 0 && c < 3; ++c) {
            const std::uint32_t unpremultiplied = (out[pixel + c] * top + alpha / 2) / alpha;
            out[pixel + c] = static_cast<std::uint16_t>(std::min(top, unpremultiplied));
        }
    }
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::uint16_t>((out[i] * 65535u + top / 2) / top);
}

// A copy in the imaging library, row by row so that no second full-size buffer is needed.
ImagePtr LibraryImage(heif_image& picture, bool alpha, int bits, Failure* failure)
{
    const int width = heif_image_get_width(&picture, heif_channel_interleaved);
    const int height = heif_image_get_height(&picture, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(&picture, heif_channel_interleaved, &stride);
    ImagePtr image(AcquireImage(nullptr));  // never null: the library ends the process instead
    image->depth = bits > 8 ? 16 : 8;
    if (!pixels || width <= 0 || height <= 0 ||
        SetImageExtent(image.get(), static_cast<size_t>(width), static_cast<size_t>(height)) != MagickTrue) {
        if (failure)
            *failure = {.kind = FailureKind::PictureNotTaken,
                        .text = image->exception.reason ? image->exception.reason : ""};
        return nullptr;
    }
    image->matte = alpha ? MagickTrue : MagickFalse;
    const int channels = alpha ? 4 : 3;
    const bool premultiplied = alpha && heif_image_is_premultiplied_alpha(&picture);
    std::vector<std::uint16_t> row(static_cast<std::size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        WidenRow(pixels + static_cast<std::ptrdiff_t>(y) * stride, row.size(), channels, bits, premultiplied, row);
        if (ImportImagePixels(image.get(), 0, y, static_cast<size_t>(width), 1, alpha ? "RGBA" : "RGB", ShortPixel,
                              row.data()) != MagickTrue) {
            if (failure)
                *failure = {.kind = FailureKind::PictureNotTaken};
            return nullptr;
        }
    }
    return image;
}

int BitDepth(const heif_image_handle& handle)
{
    const int bits = heif_image_handle_get_luma_bits_per_pixel(&handle);
    return bits > 8 && bits <= 16 ? bits : 8;
}

heif_chroma InterleavedChroma(bool alpha, int bits)
{
    if (bits > 8)
        return alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
    return alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
}

}  // namespace

bool IsHeifFile(int descriptor)
{
    std::uint8_t start[kFileTypeBytes];
    const ssize_t length = pread(descriptor, start, sizeof start, 0);
    return length >= 12 && heif_check_filetype(start, static_cast<int>(length)) != heif_filetype_no;
}

std::optional<HeifHeader> ReadHeifHeader(const std::string& name, Failure* failure)
{
    const std::optional<OpenHeif> heif = Open(name, FailureKind::Unreadable, failure);
    if (!heif)
        return std::nullopt;
    const heif_image_handle& primary = *heif->primary;
    HeifHeader header;
    header.width = heif_image_handle_get_width(&primary);
    header.height = heif_image_handle_get_height(&primary);
    header.format = FormatOf(name);
    header.colourProfile = !ColourProfile(primary).empty();
    const std::vector<std::string> exif = MetadataBlocks(primary, "Exif", "");
    header.metadata = !exif.empty() || !XmpBlocks(primary).empty();
    if (!exif.empty())
        header.captured = CaptureDateOfExif(ExifAsJpegStoresIt(exif.front()));
    return header;
}

ImagePtr DecodeHeif(const std::string& name, Failure* failure)
{
    const std::optional<OpenHeif> heif = Open(name, FailureKind::Unreadable, failure);
    if (!heif)
        return nullptr;
    const heif_image_handle& primary = *heif->primary;
    const auto side = [](int pixels) { return static_cast<std::uint64_t>(std::max(pixels, 0)); };
    if (Failure over = SizeLimitFailure(side(heif_image_handle_get_width(&primary)),
                                        side(heif_image_handle_get_height(&primary)))) {
        if (failure)
            *failure = std::move(over);
        return nullptr;
    }
    const bool alpha = heif_image_handle_has_alpha_channel(&primary) != 0;
    const int bits = BitDepth(primary);
    // The defaults apply the container's transforms and keep the samples' own depth.
    const HeifDecodingOptionsPtr options(heif_decoding_options_alloc());
    heif_image* decoded = nullptr;
    if (!Succeeded(heif_decode_image(&primary, &decoded, heif_colorspace_RGB, InterleavedChroma(alpha, bits),
                                     options.get()),
                   FailureKind::NotConverted, failure))
        return nullptr;
    const HeifPicturePtr picture(decoded);
    ImagePtr image = LibraryImage(*picture, alpha, bits, failure);
    if (!image)
        return nullptr;
    AttachDescription(*image, primary);
    // Upright already: writers that copy the orientation into EXIF then say so.
    image->orientation = TopLeftOrientation;
    const std::string format = FormatOf(name);
    CopyMagickString(image->magick, format.c_str(), MaxTextExtent);
    return image;
}
