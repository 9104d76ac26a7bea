#include "support/turned_heic.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <libheif/heif.h>

#include "core/imaging/heif_pointers.h"

namespace {

bool Ok(const heif_error& error)
{
    return error.code == heif_error_Ok;
}

HeifPicturePtr MarkedPicture(int width, int height, int mark)
{
    heif_image* raw = nullptr;
    if (!Ok(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw)))
        return nullptr;
    HeifPicturePtr picture(raw);
    if (!Ok(heif_image_add_plane(raw, heif_channel_interleaved, width, height, 8)))
        return nullptr;
    int stride = 0;
    std::uint8_t* pixels = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = pixels + y * stride + 3 * x;
            const bool marked = x < mark && y < mark;
            pixel[0] = 255;
            pixel[1] = marked ? 0 : 255;
            pixel[2] = marked ? 0 : 255;
        }
    return picture;
}

// The EXIF block as cameras put it in a HEIC: the "Exif" header, then a big-endian TIFF with one
// entry, Orientation (0x0112), a SHORT count 1 of value 6.
const std::vector<std::uint8_t> kExifOrientation6 = {
    'E', 'x', 'i', 'f', 0, 0,                 // header
    'M', 'M', 0, 42, 0, 0, 0, 8,              // TIFF: big-endian, first directory at 8
    0, 1,                                     // one entry
    0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,  // Orientation, SHORT, 1, 6
    0, 0, 0, 0,                               // no next directory
};

// The picture encoded as HEVC, turned by the container as `orientation` says, with `exif` beside.
bool WriteHeic(const std::string& path, const HeifPicturePtr& picture, heif_orientation orientation,
               const std::vector<std::uint8_t>& exif)
{
    const HeifContextPtr context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!picture || !context ||
        !Ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return false;
    const HeifEncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, 90);
    const HeifEncodingOptionsPtr options(heif_encoding_options_alloc());
    options->image_orientation = orientation;  // written as irot
    heif_image_handle* rawHandle = nullptr;
    if (!Ok(heif_context_encode_image(context.get(), picture.get(), rawEncoder, options.get(), &rawHandle)))
        return false;
    const HeifHandlePtr handle(rawHandle);
    return Ok(heif_context_add_exif_metadata(context.get(), rawHandle, exif.data(), static_cast<int>(exif.size()))) &&
           Ok(heif_context_write_to_file(context.get(), path.c_str()));
}

}  // namespace

bool WriteTurnedHeic(const std::string& path, int storedWidth, int storedHeight, int mark)
{
    return WriteHeic(path, MarkedPicture(storedWidth, storedHeight, mark), heif_orientation_rotate_90_cw,
                     kExifOrientation6);
}

bool WriteHeicWithExif(const std::string& path, int width, int height, const std::vector<std::uint8_t>& exif)
{
    return WriteHeic(path, MarkedPicture(width, height, 0), heif_orientation_normal, exif);
}
