#pragma once

#include <cstddef>

#include "core/decoding/image_decoder.h"
#include "core/failures/failure.h"

// Each frame of an animation and each page of a paged source is decoded, resized and written on
// its own, so their number sets what a file costs in time as much as its pixels do: a GIF of
// 9,999 tiny frames takes minutes. These bounds are far beyond what animations and scanned
// documents hold.
inline constexpr std::size_t kMaxAnimationFrames = 1000;
inline constexpr std::size_t kMaxPages = 1000;

// Why a source with `header` has too many frames (an animation) or pages (any other source of
// several images); none when it is within the bounds.
Failure FrameCountFailure(const ImageHeader& header);
