#include "core/decoding/decoded_size.h"

Failure DecodedSizeFailure(SizeI decoded, const ImageHeader& header)
{
    if (decoded.cx == header.width && decoded.cy == header.height)
        return {};
    return {.kind = FailureKind::SizeDisagrees};
}
