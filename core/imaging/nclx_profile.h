#pragma once

#include <string>

struct heif_color_profile_nclx;

// HEIF and AVIF files may state their colours as code points (primaries, transfer, matrix: an
// "nclx" description) in place of an ICC profile. The imaging library converts colours through
// ICC profiles only, so a description other than sRGB becomes the equivalent ICC profile: the
// primaries and white point as libheif decodes them, and the tone curve of the transfer code.
// Empty for sRGB (and for unspecified primaries or transfer, which readers take as sRGB): such a
// picture needs no profile. The matrix and range concern the YCbCr samples only, which libheif
// has turned into RGB already.
//
// Transfer codes of video (BT.709, BT.601, BT.2020) get the sRGB curve: their pictures are meant
// to be shown as they stand on an ordinary display, as viewers do. HDR transfers (PQ, HLG) have
// no ICC tone curve of this kind and get the sRGB one too.
std::string NclxIccProfile(const heif_color_profile_nclx& nclx);
