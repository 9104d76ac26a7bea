#pragma once

// Ghostscript's profiles (Debian's libgs-common): little CMS makes sRGB itself but knows no CMYK,
// and the imaging library takes profiles from files.
inline constexpr const char* kSrgbProfile = "/usr/share/color/icc/ghostscript/srgb.icc";
// For CMYK pictures that carry no profile of their own: a press standard's, as most are.
inline constexpr const char* kGenericCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
