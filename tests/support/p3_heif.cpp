#include "support/p3_heif.h"

#include <memory>

#include <lcms2.h>
#include <libheif/heif.h>

#include "core/imaging/heif_pointers.h"

namespace {

using Curve = std::unique_ptr<cmsToneCurve, Releaser<cmsFreeToneCurve>>;
using Profile = std::unique_ptr<void, Releaser<cmsCloseProfile>>;

constexpr int kWidth = 48;
constexpr int kHeight = 32;

bool Ok(const heif_error& error)
{
    return error.code == heif_error_Ok;
}

const P3Quarter& QuarterOf(int x, int y)
{
    const auto& quarters = P3Quarters();
    return quarters[(y < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1)];
}

HeifPicturePtr QuarteredPicture()
{
    heif_image* raw = nullptr;
    if (!Ok(heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &raw)))
        return nullptr;
    HeifPicturePtr picture(raw);
    if (!Ok(heif_image_add_plane(raw, heif_channel_interleaved, kWidth, kHeight, 8)))
        return nullptr;
    int stride = 0;
    std::uint8_t* pixels = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const P3Quarter& quarter = QuarterOf(x, y);
            std::uint8_t* pixel = pixels + y * stride + 4 * x;
            pixel[0] = quarter.red;
            pixel[1] = quarter.green;
            pixel[2] = quarter.blue;
            pixel[3] = quarter.alpha;
        }
    return picture;
}

bool Tag(heif_image& picture, P3Tag tag)
{
    if (tag == P3Tag::IccProfile) {
        const std::string icc = DisplayP3Profile();
        return !icc.empty() && Ok(heif_image_set_raw_color_profile(&picture, "prof", icc.data(), icc.size()));
    }
    const HeifNclxPtr nclx(heif_nclx_color_profile_alloc());
    if (!nclx)
        return false;
    nclx->color_primaries = heif_color_primaries_SMPTE_EG_432_1;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    return Ok(heif_image_set_nclx_color_profile(&picture, nclx.get()));
}

}  // namespace

const std::vector<P3Quarter>& P3Quarters()
{
    static const std::vector<P3Quarter> kQuarters = {
        {12, 8, 200, 60, 50, 255},
        {36, 8, 60, 180, 70, 255},
        {12, 24, 60, 80, 200, 128},
        {36, 24, 220, 200, 80, 0},
    };
    return kQuarters;
}

namespace {

std::string MadeDisplayP3Profile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    const double srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const Curve curve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    cmsToneCurve* curves[] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    std::string bytes(size, '\0');
    return cmsSaveProfileToMem(profile.get(), bytes.data(), &size) ? bytes : std::string{};
}

}  // namespace

// Made once: little CMS stamps each profile with the time it is made.
std::string DisplayP3Profile()
{
    static const std::string kProfile = MadeDisplayP3Profile();
    return kProfile;
}

bool WriteDeepHeic(const std::string& path)
{
    constexpr int kRampWidth = 256;
    constexpr int kRampHeight = 4;
    heif_image* raw = nullptr;
    if (!Ok(heif_image_create(kRampWidth, kRampHeight, heif_colorspace_RGB, heif_chroma_interleaved_RRGGBB_LE, &raw)))
        return false;
    const HeifPicturePtr picture(raw);
    if (!Ok(heif_image_add_plane(raw, heif_channel_interleaved, kRampWidth, kRampHeight, 10)))
        return false;
    int stride = 0;
    std::uint8_t* pixels = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < kRampHeight; ++y)
        for (int sample = 0; sample < 3 * kRampWidth; ++sample) {
            const int level = 256 + sample / 3;
            pixels[y * stride + 2 * sample] = static_cast<std::uint8_t>(level & 0xFF);
            pixels[y * stride + 2 * sample + 1] = static_cast<std::uint8_t>(level >> 8);
        }
    const HeifContextPtr context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context || !Ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return false;
    const HeifEncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, 100);
    return Ok(heif_context_encode_image(context.get(), picture.get(), rawEncoder, nullptr, nullptr)) &&
           Ok(heif_context_write_to_file(context.get(), path.c_str()));
}

bool WriteP3Heif(const std::string& path, HeifCoding coding, P3Tag tag, const std::string& xmp)
{
    const HeifPicturePtr picture = QuarteredPicture();
    const HeifContextPtr context(heif_context_alloc());
    const heif_compression_format format = coding == HeifCoding::Hevc ? heif_compression_HEVC : heif_compression_AV1;
    heif_encoder* rawEncoder = nullptr;
    if (!picture || !context || !Tag(*picture, tag) ||
        !Ok(heif_context_get_encoder_for_format(context.get(), format, &rawEncoder)))
        return false;
    const HeifEncoderPtr encoder(rawEncoder);
    heif_encoder_set_lossy_quality(rawEncoder, 90);
    heif_image_handle* rawHandle = nullptr;
    if (!Ok(heif_context_encode_image(context.get(), picture.get(), rawEncoder, nullptr, &rawHandle)))
        return false;
    const HeifHandlePtr handle(rawHandle);
    if (!xmp.empty() &&
        !Ok(heif_context_add_XMP_metadata(context.get(), rawHandle, xmp.data(), static_cast<int>(xmp.size()))))
        return false;
    return Ok(heif_context_write_to_file(context.get(), path.c_str()));
}

std::optional<HeifReference> DecodeAsHeifConvertDoes(const std::string& path)
{
    const HeifContextPtr context(heif_context_alloc());
    heif_image_handle* rawHandle = nullptr;
    if (!context || !Ok(heif_context_read_from_file(context.get(), path.c_str(), nullptr)) ||
        !Ok(heif_context_get_primary_image_handle(context.get(), &rawHandle)))
        return std::nullopt;
    const HeifHandlePtr handle(rawHandle);
    heif_image* rawPicture = nullptr;
    if (!Ok(heif_decode_image(handle.get(), &rawPicture, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)))
        return std::nullopt;
    const HeifPicturePtr picture(rawPicture);
    HeifReference reference;
    reference.width = heif_image_get_width(rawPicture, heif_channel_interleaved);
    reference.height = heif_image_get_height(rawPicture, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(rawPicture, heif_channel_interleaved, &stride);
    for (int y = 0; pixels && y < reference.height; ++y)
        reference.rgba.insert(reference.rgba.end(), pixels + y * stride, pixels + y * stride + 4 * reference.width);
    reference.icc.resize(heif_image_handle_get_raw_color_profile_size(handle.get()));
    if (!reference.icc.empty() && !Ok(heif_image_handle_get_raw_color_profile(handle.get(), reference.icc.data())))
        return std::nullopt;
    return reference;
}
