#pragma once

#include "core/decoding/image_decoder.h"
#include "core/failures/failure.h"
#include "core/geometry/resize_geometry.h"

// Every resize is planned from the size a source's header gives, and written as an exact size.
// A picture that decodes to another size (a container whose size box was forged or damaged, as a
// HEIC saying 4000 x 3000 around a 16 x 16 picture) would come out stretched to the planned size;
// wherever a picture is decoded before the resize, its size is held to the header's first. Why a
// `decoded` picture (as stored, before any turn) is not the size `header` gives; none when it is.
Failure DecodedSizeFailure(SizeI decoded, const ImageHeader& header);

// The size a JPEG decoder asked to scale a `stored` picture towards `hint` (DecodeSizeHint) gives:
// the library divides by the whole times the hint fits in the picture on both sides, and the
// decoder scales by the next eighth at or above that, never below an eighth.
SizeI HintedDecodeSize(SizeI stored, SizeI hint);
