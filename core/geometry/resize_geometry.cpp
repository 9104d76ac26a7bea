/*
 * Works out a picture's output size from a record's resize options, and fits or centres sizes in
 * boxes. ComputeNewSize hands the source size to one helper per mode; the pixel mode builds on
 * ScaleToFit and ShrinkToFit, which scale both sides by the inverse of the larger side ratio.
 * Nothing is kept between calls.
 */
#include "core/geometry/resize_geometry.h"

#include <cmath>
#include <limits>

namespace {

// Records come from outside and may hold any scale or size: a product that no int can hold
// saturates rather than being undefined, and a scale that is no number gives 0.
int ToInt(double value)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Must come first: a NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= kMax)
        return kMax;
    if (value <= kMin)
        return kMin;
    return static_cast<int>(value);
}

// The fit helpers compare the two ratios with the height ratio cut to single precision; sizes on
// the edge of a tie depend on it, so the float step is kept on purpose.
double LargerRatio(SizeI size, const RectI& box)
{
    const double rw = static_cast<double>(size.cx) / (box.right - box.left);
    const double rh = static_cast<float>(static_cast<double>(size.cy) / (box.bottom - box.top));
    return rw > rh ? rw : rh;
}

SizeI Scaled(SizeI size, double k)
{
    // The added 0.5 makes the truncating ToInt round to nearest: 1000 x 667 scaled by 0.3 gives
    // 300 x 200.
    return {ToInt(size.cx * k + 0.5), ToInt(size.cy * k + 0.5)};
}

RectI Box(int width, int height)
{
    return {0, 0, width, height};
}

bool IsOn(std::int32_t flag)
{
    return flag != 0;
}

SizeI PixelsSize(const ProjectConfig& config, SizeI source)
{
    int boxW = config.newWidth;
    int boxH = config.newHeight;
    const bool fits = source.cx <= boxW && source.cy <= boxH;
    if (IsOn(config.noEnlarge) && fits)
        return source;
    SizeI size = source;
    if (!IsOn(config.noEnlarge) && fits)
        size = ScaleToFit(size, Box(boxW, boxH)).size;
    // Turns the box to the picture's orientation: 2000 x 3000 into 1200 x 800 is measured against
    // 800 x 1200 and fills it, where the unturned box would give 533 x 800. A square picture or
    // box is never turned.
    if (IsOn(config.matchLongSides)) {
        const bool portraitIntoLandscape = size.cx < size.cy && boxW > boxH;
        const bool landscapeIntoPortrait = size.cx > size.cy && boxW < boxH;
        if (portraitIntoLandscape || landscapeIntoPortrait)
            std::swap(boxW, boxH);
    }
    if (IsOn(config.keepAspect))
        return ShrinkToFit(size, Box(boxW, boxH)).size;
    return {boxW, boxH};
}

SizeI PercentageSize(const ProjectConfig& config, SizeI source)
{
    const double scale = config.scale;
    // The scale is a factor, so 0.5 halves; fractions are cut, not rounded: 333 becomes 166.
    return {ToInt(source.cx * scale), ToInt(source.cy * scale)};
}

bool FixesHeight(std::int32_t side, SizeI source)
{
    switch (side) {
    case Height: return true;
    // A square picture fails this test and the next, so its width is fixed; both sides are equal
    // anyway.
    case LongSide: return source.cx < source.cy;
    case ShortSide: return source.cx > source.cy;
    default: return false;  // Width, and anything unknown such as "no selection"
    }
}

SizeI OneSideSize(const ProjectConfig& config, SizeI source)
{
    const int pixels = config.sidePixels;
    if (FixesHeight(config.side, source)) {
        // For 4000 x 3000 with the short side set to 500, the height is fixed and the width is
        // 666.67, cut to 666.
        const double ratio = static_cast<double>(pixels) / source.cy;
        return {ToInt(source.cx * ratio), pixels};
    }
    const double ratio = static_cast<double>(pixels) / source.cx;
    return {pixels, ToInt(source.cy * ratio)};
}

}  // namespace

FitResult ShrinkToFit(SizeI size, const RectI& box)
{
    const double m = LargerRatio(size, box);
    if (m > 1.0)
        return {Scaled(size, 1.0 / m), true};
    return {size, false};
}

FitResult ScaleToFit(SizeI size, const RectI& box)
{
    // Only an exact match counts as unchanged. A size touching the box on one side, such as 800 x
    // 300 in 800 x 600, comes back with the same numbers but `changed` set.
    if (box.right - box.left == size.cx && box.bottom - box.top == size.cy)
        return {size, false};
    return {Scaled(size, 1.0 / LargerRatio(size, box)), true};
}

RectI CenterInRect(SizeI size, const RectI& rect)
{
    RectI result = rect;
    if (size.cx < rect.right - rect.left) {
        // An odd leftover pixel goes to the far side: a width of 5 in 0..10 gives 2..7. An axis
        // that is not smaller keeps the whole span of `rect`.
        result.left = rect.left + (rect.right - size.cx - rect.left) / 2;
        result.right = result.left + size.cx;
    }
    if (size.cy < rect.bottom - rect.top) {
        result.top = rect.top + (rect.bottom - size.cy - rect.top) / 2;
        result.bottom = result.top + size.cy;
    }
    return result;
}

NewSize ComputeNewSize(const ProjectConfig& config, int w0, int h0)
{
    const SizeI source{w0, h0};
    if (!IsOn(config.resize))
        return {source, false};
    SizeI size = source;
    switch (config.resizeMode) {
    case Pixels: size = PixelsSize(config, source); break;
    case Percentage: size = PercentageSize(config, source); break;
    case OneSide: size = OneSideSize(config, source); break;
    default: break;
    }
    // Comparing the sizes means that a mode which arrives at the source size, or an unknown mode,
    // asks for no resize.
    return {size, size != source};
}
