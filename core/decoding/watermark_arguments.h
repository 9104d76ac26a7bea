#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/resize_geometry.h"
#include "core/record/watermark.h"

// The font the words are drawn in, from fonts-dejavu-core.
inline constexpr const char* kMarkFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The convert command's arguments that draw `mark` on every frame in the list, each finished at
// `shown` (the output's size): the mark's size and margin are shares of its shorter side.
// mark.image is the name the library reads the logo by (a LiteralImagePath's). `cmyk`: the
// frames hold CMYK samples.
void AddWatermark(std::vector<std::string>& args, const Watermark& mark, SizeI shown, bool cmyk);

// `text` as -annotate draws it literally: the library reads "%[...]" escapes and backslashes in
// it, and an "@" after leading blanks as a file to take the words from (which the policy refuses).
std::string LiteralAnnotation(std::string_view text);
