/*
 * Works out the sizes and cuts of a conversion by arithmetic alone, touching no pixels.
 * PlanPicture turns margins into shares, adds the ratio's cut, derives the cut size, then turns
 * and resizes from that. The order matters: an odd number of quarter turns swaps the sides, so the
 * box is compared with the turned picture. The helpers fill in one PicturePlan, and Result reads
 * the final size from it.
 */
#include "core/geometry/picture_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Shares {
    double horizontal = 0;  // of the width
    double vertical = 0;    // of the height
};

// The anchor's place along each axis: 0 keeps the start (west, north), 1 the end, 0.5 the middle.
Shares AnchorPlace(Anchor anchor)
{
    switch (anchor) {
    case Anchor::North: return {0.5, 0};
    case Anchor::NorthEast: return {1, 0};
    case Anchor::East: return {1, 0.5};
    case Anchor::SouthEast: return {1, 1};
    case Anchor::South: return {0.5, 1};
    case Anchor::SouthWest: return {0, 1};
    case Anchor::West: return {0, 0.5};
    case Anchor::NorthWest: return {0, 0};
    case Anchor::Centre: break;
    }
    return {0.5, 0.5};
}

CutShares MarginShares(const CropMargins& margins, SizeI upright)
{
    if (margins.percent)
        return {margins.left / 100.0, margins.top / 100.0, margins.right / 100.0, margins.bottom / 100.0};
    const double w = upright.cx;
    const double h = upright.cy;
    return {margins.left / w, margins.top / h, margins.right / w, margins.bottom / h};
}

// The ratio's cut of what the margins left, added to their shares.
void AddRatioCut(CutShares& cut, const CropRatio& ratio, SizeI upright)
{
    const double keptW = upright.cx * (1 - cut.left - cut.right);
    const double keptH = upright.cy * (1 - cut.top - cut.bottom);
    // A ratio width of 0 asks for no ratio. Margins that meet leave nothing to shape, and the
    // division below needs a kept height above 0.
    if (ratio.width == 0 || keptW <= 0 || keptH <= 0)
        return;
    const double wanted = static_cast<double>(ratio.width) / ratio.height;
    const Shares place = AnchorPlace(ratio.anchor);
    // A picture too wide for the ratio loses width, otherwise height. For 4000 x 3000 at 1:1,
    // extra is 1000 / 4000 = 0.25: Centre takes 0.125 off each side, West all of it off the right.
    if (keptW / keptH > wanted) {
        const double extra = (keptW - keptH * wanted) / upright.cx;
        cut.left += extra * place.horizontal;
        cut.right += extra * (1 - place.horizontal);
    } else {
        const double extra = (keptH - keptW / wanted) / upright.cy;
        cut.top += extra * place.vertical;
        cut.bottom += extra * (1 - place.vertical);
    }
}

SizeI CutSize(const CutShares& cut, SizeI upright)
{
    if (!cut.Any())
        return upright;
    // The library keeps the far part first (left and top off), then the near part of that.
    const int firstW = KeptLength(upright.cx, cut.left);
    const int firstH = KeptLength(upright.cy, cut.top);
    // The right share is of the whole side, but the second cut applies to what the first left.
    // With 0.125 off each end of 4000, 0.125 / 0.875 off 3500 leaves 3000. If the first cut leaves
    // nothing, a share of 1 makes the length 0.
    const double restW = 1 - cut.left;
    const double restH = 1 - cut.top;
    return {KeptLength(firstW, restW > 0 ? cut.right / restW : 1), KeptLength(firstH, restH > 0 ? cut.bottom / restH : 1)};
}

bool IsPortrait(SizeI size)
{
    return size.cx < size.cy;
}

bool IsLandscape(SizeI size)
{
    return size.cx > size.cy;
}

// A square is neither portrait nor landscape, so it never differs.
bool OrientationsDiffer(SizeI picture, SizeI box)
{
    return (IsPortrait(picture) && IsLandscape(box)) || (IsLandscape(picture) && IsPortrait(box));
}

bool BoxModeApplies(const ProjectConfig& record)
{
    return record.resize != 0 && record.resizeMode == 0 && record.newWidth > 0 && record.newHeight > 0;
}

SizeI RecordBox(const ProjectConfig& record)
{
    return {record.newWidth, record.newHeight};
}

int Rounded(double value)
{
    // Capped before the cast, as converting a double beyond int's range is undefined.
    return static_cast<int>(std::min(std::floor(value + 0.5), 2147483647.0));
}

// Fill: scaled to cover the box (never up with noEnlarge), then cut to it.
void PlanFill(PicturePlan& plan, SizeI picture, SizeI box, bool noEnlarge)
{
    // The larger scale covers both sides: 4000 x 3000 over a 1000 x 1000 box becomes 1333 x 1000.
    double scale = std::max(static_cast<double>(box.cx) / picture.cx, static_cast<double>(box.cy) / picture.cy);
    if (noEnlarge)
        scale = std::min(scale, 1.0);
    const SizeI covered{std::max(Rounded(picture.cx * scale), 1), std::max(Rounded(picture.cy * scale), 1)};
    plan.resize = {covered, covered != picture};
    // Under noEnlarge the picture may fall short of the box: 800 x 600 for 1000 x 500 stays as it
    // is and is cut to 800 x 500.
    plan.extent = {std::min(box.cx, covered.cx), std::min(box.cy, covered.cy)};
}

// Pad: fitted inside the box (the record's fit with its aspect kept), then extended to it.
void PlanPad(PicturePlan& plan, const ProjectConfig& record, SizeI picture, SizeI box)
{
    ProjectConfig fit = record;
    fit.keepAspect = 1;
    // The caller has already swapped the box's sides where this option asks for it.
    fit.matchLongSides = 0;
    fit.newWidth = box.cx;
    fit.newHeight = box.cy;
    plan.resize = ComputeNewSize(fit, picture.cx, picture.cy);
    plan.extent = box;
}

}  // namespace

SizeI PicturePlan::Result() const
{
    if (box != BoxMode::Fit)
        return extent;
    return resize.resizeNeeded ? resize.size : (quarterTurns % 2 ? SizeI{cutSize.cy, cutSize.cx} : cutSize);
}

std::string PercentText(double percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", percent);
    return text;
}

int KeptLength(int length, double share)
{
    // Goes through the printed text so that both sides round the same six decimals: a third off
    // 1000 prints 66.666667 and keeps 667.
    const double percent = std::strtod(PercentText(100 * (1 - share)).c_str(), nullptr);
    return static_cast<int>(std::floor(percent * length / 100.0 + 0.5));
}

PicturePlan PlanPicture(const ProjectConfig& record, const OutputOptions& options, SizeI upright)
{
    PicturePlan plan;
    plan.cut = MarginShares(options.cropMargins, upright);
    AddRatioCut(plan.cut, options.cropRatio, upright);
    plan.cutSize = CutSize(plan.cut, upright);
    // Returns before the resize, whose scales divide by the picture's sides; callers should test
    // Empty() before using the plan.
    if (plan.Empty())
        return plan;
    plan.quarterTurns = options.rotate / 90 % 4;
    SizeI picture = plan.quarterTurns % 2 ? SizeI{plan.cutSize.cy, plan.cutSize.cx} : plan.cutSize;
    // Turns a 4000 x 3000 picture for a 600 x 800 box, in Fit mode too. The orientations then
    // agree, so matchLongSides below leaves the box alone.
    if (options.turnToBox && BoxModeApplies(record) && OrientationsDiffer(picture, RecordBox(record))) {
        plan.quarterTurns = (plan.quarterTurns + 1) % 4;
        picture = {picture.cy, picture.cx};
    }
    plan.flip = options.flip;
    plan.flop = options.flop;
    if (options.boxMode == BoxMode::Fit || !BoxModeApplies(record)) {
        plan.resize = ComputeNewSize(record, picture.cx, picture.cy);
    } else {
        SizeI box = RecordBox(record);
        if (record.matchLongSides && OrientationsDiffer(picture, box))
            box = {box.cy, box.cx};
        plan.box = options.boxMode;
        plan.anchor = options.fillAnchor;
        if (plan.box == BoxMode::Fill)
            PlanFill(plan, picture, box, record.noEnlarge != 0);
        else
            PlanPad(plan, record, picture, box);
    }
    // Only a true reduction is sharpened: neither side may grow and at least one must shrink.
    plan.sharpen = options.sharpen != Sharpen::Off && plan.resize.resizeNeeded &&
                   plan.resize.size.cx <= picture.cx && plan.resize.size.cy <= picture.cy &&
                   plan.resize.size != picture;
    return plan;
}
