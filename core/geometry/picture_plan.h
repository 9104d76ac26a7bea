#pragma once

#include <string>

#include "core/geometry/resize_geometry.h"
#include "core/record/output_options.h"

// Shares of the upright picture a cut takes off each side, each printed as the library is given
// it so that the plan's sizes are the library's.
struct CutShares {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    bool operator==(const CutShares&) const = default;
};

// What a conversion does to the picture's geometry, in its order: the upright picture is cut,
// turned and mirrored, resized, and then cut or extended to the box (fill, pad).
struct PicturePlan {
    CutShares cut;
    SizeI cutSize;          // the upright picture after the cut
    int quarterTurns = 0;   // clockwise, 0 to 3
    bool flip = false;      // upside down, after the turn
    bool flop = false;      // left to right, after the turn
    NewSize resize;         // of the cut and turned picture
    BoxMode box = BoxMode::Fit;
    SizeI extent;           // Fill and Pad: the size the resized picture is cut or extended to
    Anchor anchor = Anchor::Centre;  // what Fill keeps
    bool sharpen = false;   // a reduction that the options sharpen

    // The output's size as it shows.
    SizeI Result() const;
    // No picture is left by the cut (pixel margins that meet).
    bool Empty() const { return cutSize.cx < 1 || cutSize.cy < 1; }
};

// The plan for a picture of `upright` size under the record's resize and the options' operations.
// Without any operation it is the record's resize alone (ComputeNewSize).
PicturePlan PlanPicture(const ProjectConfig& record, const OutputOptions& options, SizeI upright);

// The side of a cut kept of a side `length` long when `share` of it is taken off, as the library
// rounds a kept percentage (the percentage as printed by PercentText).
int KeptLength(int length, double share);
std::string PercentText(double percent);
