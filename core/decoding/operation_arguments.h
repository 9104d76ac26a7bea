#pragma once

#include <string>
#include <vector>

#include "core/geometry/picture_plan.h"

// The convert command's arguments for the operations of a PicturePlan, each added where the
// command needs it (core/decoding/convert_arguments.cpp puts them in order).

// The library's gravity that puts what it places at `anchor`.
const char* GravityOf(Anchor anchor);

// Shares of the picture as stored that the plan's cut of the upright picture takes off.
CutShares StoredCut(const CutShares& upright, int orientation);

// The cut, on the picture as stored (before the resize and before it is turned upright). It is
// given in percent of the picture as decoded, so that a decoder's size hint leaves it the same.
void AddCut(std::vector<std::string>& args, const PicturePlan& plan, int orientation);
// The resize's filter, before the resize.
void AddFilter(std::vector<std::string>& args, ScalingFilter filter);
// The unsharp mask of a reduction, after the resize.
void AddSharpen(std::vector<std::string>& args, const PicturePlan& plan, Sharpen strength);
// The turn and the mirrors, once the picture is upright.
void AddTurns(std::vector<std::string>& args, const PicturePlan& plan);
// Fill's cut or pad's extension to the box, last of the geometry.
void AddBoxFinish(std::vector<std::string>& args, const PicturePlan& plan, const std::string& padColour);
