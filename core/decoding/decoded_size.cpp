/*
 * Checks decoded sizes against the header and predicts, in whole numbers, what a hinted JPEG
 * decode yields.
 */
#include "core/decoding/decoded_size.h"

#include <algorithm>
#include <cstdint>

namespace {

// Keeps a zero hint side from dividing by zero.
std::int64_t AtLeastOne(int pixels)
{
    return std::max<std::int64_t>(pixels, 1);
}

}  // namespace

Failure DecodedSizeFailure(SizeI decoded, const ImageHeader& header)
{
    if (decoded.cx == header.width && decoded.cy == header.height)
        return {};
    return {.kind = FailureKind::SizeDisagrees};
}

SizeI HintedDecodeSize(SizeI stored, SizeI hint)
{
    const std::int64_t divisor = std::min(AtLeastOne(stored.cx) / AtLeastOne(hint.cx), AtLeastOne(stored.cy) / AtLeastOne(hint.cy));
    if (divisor < 2)
        return stored;
    // Rounded up, so never 0: 4000 x 3000 hinted 1300 x 1000 has divisor 3, hence 3 eighths, 1500
    // x 1125.
    const std::int64_t eighths = (8 + divisor - 1) / divisor;
    const auto scaled = [eighths](int pixels) { return static_cast<int>((AtLeastOne(pixels) * eighths + 7) / 8); };
    return {scaled(stored.cx), scaled(stored.cy)};
}
