#include "core/imaging/nclx_profile.h"

#include <memory>

#include <gtest/gtest.h>
#include <lcms2.h>
#include <libheif/heif.h>

namespace {

struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

// What the profile made for `primaries` and `transfer` does to a mid gray and a pure red on their
// way to sRGB; nothing when no profile was made.
struct Conversion {
    bool made = false;
    double gray = 0;  // the sRGB red sample of the gray 0.5
    double red[3] = {};
};

Conversion Convert(heif_color_primaries primaries, heif_transfer_characteristics transfer)
{
    const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(heif_nclx_color_profile_alloc());
    nclx->color_primaries = primaries;
    nclx->transfer_characteristics = transfer;
    // libheif fills in the chromaticities of the code as it reads a file.
    const bool p3 = primaries == heif_color_primaries_SMPTE_EG_432_1;
    nclx->color_primary_red_x = p3 ? 0.680f : 0.64f;
    nclx->color_primary_red_y = p3 ? 0.320f : 0.33f;
    nclx->color_primary_green_x = p3 ? 0.265f : 0.30f;
    nclx->color_primary_green_y = p3 ? 0.690f : 0.60f;
    nclx->color_primary_blue_x = 0.150f;
    nclx->color_primary_blue_y = 0.060f;
    nclx->color_primary_white_x = 0.3127f;
    nclx->color_primary_white_y = 0.3290f;
    const std::string icc = NclxIccProfile(*nclx);
    Conversion conversion;
    if (icc.empty())
        return conversion;
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (transform) {
        const double gray[3] = {0.5, 0.5, 0.5};
        const double red[3] = {1, 0, 0};
        double out[3];
        cmsDoTransform(transform, gray, out, 1);
        conversion.gray = out[0];
        cmsDoTransform(transform, red, conversion.red, 1);
        conversion.made = true;
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(srgb);
    if (from)
        cmsCloseProfile(from);
    return conversion;
}

TEST(NclxProfileTest, ProfileOnlyWhereColoursAreNotSrgbs)
{
    // sRGB itself, and what readers take for it: no profile needed.
    EXPECT_FALSE(Convert(heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_IEC_61966_2_1).made);
    EXPECT_FALSE(Convert(heif_color_primaries_unspecified, heif_transfer_characteristic_unspecified).made);
    EXPECT_FALSE(Convert(heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_ITU_R_BT_709_5).made);

    // P3's red lies beyond sRGB's: it needs more than all of sRGB's red and some negative green.
    const Conversion p3 = Convert(heif_color_primaries_SMPTE_EG_432_1, heif_transfer_characteristic_IEC_61966_2_1);
    ASSERT_TRUE(p3.made);
    EXPECT_NEAR(p3.gray, 0.5, 0.01);
    EXPECT_GT(p3.red[0], 1.0);
    EXPECT_LT(p3.red[1], 0.0);

    // Linear samples with sRGB's primaries: the gray 0.5 is far lighter than sRGB's 0.5.
    const Conversion linear = Convert(heif_color_primaries_ITU_R_BT_709_5, heif_transfer_characteristic_linear);
    ASSERT_TRUE(linear.made);
    EXPECT_NEAR(linear.gray, 0.735, 0.01);
    EXPECT_NEAR(linear.red[0], 1.0, 0.01);
}

}  // namespace
