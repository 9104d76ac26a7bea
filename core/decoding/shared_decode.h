#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/geometry/resize_geometry.h"
#include "core/record/variant_settings.h"

// The JPEG size hint (DecodeSizeHint) one decode of the source `header` describes serves all of
// its outputs with, each converted with its own `settings` to its own `outputNames` entry: none
// when any of them needs the picture decoded whole, else the largest of theirs, so that every
// output still filters down from at least the pixels its own decode would have given it.
std::optional<SizeI> SharedDecodeHint(const ImageHeader& header, const std::vector<OutputSettings>& settings,
                                      const std::vector<std::string>& outputNames);
