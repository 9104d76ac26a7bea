/*
 * Builds an ICC profile with little CMS from a file's nclx colour codes and returns its bytes.
 * NclxIccProfile first sorts out descriptions that amount to sRGB and returns empty for them. For
 * the rest it takes a white point, primaries and one tone curve, makes an RGB profile of them and
 * serialises that into a string. A little CMS step that fails gives an empty string too.
 */
#include "core/imaging/nclx_profile.h"

#include <array>
#include <memory>

#include <lcms2.h>
#include <libheif/heif.h>

namespace {

struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using CurvePtr = std::unique_ptr<cmsToneCurve, CurveDeleter>;

// A little CMS profile handle is a plain `void*`, hence the `unique_ptr<void>` with a deleter of
// its own.
struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileDeleter>;

bool SrgbPrimaries(heif_color_primaries primaries)
{
    return primaries == heif_color_primaries_ITU_R_BT_709_5 || primaries == heif_color_primaries_unspecified;
}

struct Chromaticities {
    cmsCIExyY white;
    cmsCIExyYTRIPLE primaries;
};

// BT.709's, which sRGB shares, with the D65 white.
constexpr Chromaticities kSrgbChromaticities{
    {0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}}};

// libheif decodes the primaries of the codes it knows and leaves others at 0.
bool KnownPrimaries(const heif_color_profile_nclx& nclx)
{
    // Only the y values are tested: turning a chromaticity into XYZ divides by y, so 0 there
    // describes no colour.
    return nclx.color_primary_white_y > 0 && nclx.color_primary_red_y > 0 && nclx.color_primary_green_y > 0 &&
           nclx.color_primary_blue_y > 0;
}

// Where the primaries are sRGB's or unknown, a curve of another transfer still needs a profile.
Chromaticities ChromaticitiesOf(const heif_color_profile_nclx& nclx)
{
    if (SrgbPrimaries(nclx.color_primaries) || !KnownPrimaries(nclx))
        return kSrgbChromaticities;
    return {{nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0},
            {{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
             {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
             {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}}};
}

// The decoding curve of a transfer code, in little CMS's parametric forms: type 1 is a plain
// power, type 4 the sRGB form, Y = (aX + b)^g above d and cX below.
CurvePtr ToneCurve(heif_transfer_characteristics transfer)
{
    switch (transfer) {
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M: {
        const double gamma22[] = {2.2};
        return CurvePtr(cmsBuildParametricToneCurve(nullptr, 1, gamma22));
    }
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G: {
        const double gamma28[] = {2.8};
        return CurvePtr(cmsBuildParametricToneCurve(nullptr, 1, gamma28));
    }
    case heif_transfer_characteristic_linear: {
        const double linear[] = {1.0};
        return CurvePtr(cmsBuildParametricToneCurve(nullptr, 1, linear));
    }
    default: {
        // In the order g, a, b, c, d. The two pieces meet at d: 0.04045 / 12.92 and ((0.04045 +
        // 0.055) / 1.055)^2.4 both give about 0.0031.
        const double srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return CurvePtr(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    }
    }
}

// Must exclude exactly the codes that have a case of their own in ToneCurve: one missing here
// would get no profile when its primaries are sRGB's.
bool SrgbTransfer(heif_transfer_characteristics transfer)
{
    return transfer != heif_transfer_characteristic_ITU_R_BT_470_6_System_M &&
           transfer != heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G &&
           transfer != heif_transfer_characteristic_linear;
}

std::string Serialised(void* profile)
{
    // The first call, without a buffer, only reports the size needed; the second fills the string.
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    std::string bytes(size, '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::string NclxIccProfile(const heif_color_profile_nclx& nclx)
{
    // Both halves must hold: BT.709 primaries with a linear transfer go on to a profile, with PQ
    // they end here.
    if (SrgbTransfer(nclx.transfer_characteristics) &&
        (SrgbPrimaries(nclx.color_primaries) || !KnownPrimaries(nclx)))
        return {};
    const Chromaticities chromaticities = ChromaticitiesOf(nclx);
    const CurvePtr curve = ToneCurve(nclx.transfer_characteristics);
    if (!curve)
        return {};
    // The three channels borrow one curve, which `curve` still owns and frees once, after the
    // profile is closed.
    std::array<cmsToneCurve*, 3> curves{curve.get(), curve.get(), curve.get()};
    const ProfilePtr profile(cmsCreateRGBProfile(&chromaticities.white, &chromaticities.primaries, curves.data()));
    return profile ? Serialised(profile.get()) : std::string{};
}
