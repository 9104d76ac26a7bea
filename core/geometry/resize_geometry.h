#pragma once

#include "core/record/project_config.h"

struct SizeI {
    int cx = 0;
    int cy = 0;
    bool operator==(const SizeI&) const = default;
};

struct RectI {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const RectI&) const = default;
};

struct FitResult {
    SizeI size;
    bool changed = false;
};

struct NewSize {
    SizeI size;
    bool resizeNeeded = false;
};

// Shrinks `size`, keeping its aspect, until it fits in `box`; never enlarges.
FitResult ShrinkToFit(SizeI size, const RectI& box);
// Scales `size` up or down, keeping its aspect, until it touches `box`.
FitResult ScaleToFit(SizeI size, const RectI& box);
// A rectangle of `size` centred in `rect`, clamped to it.
RectI CenterInRect(SizeI size, const RectI& rect);

// The output size of a w0 x h0 source under the record's resize options.
NewSize ComputeNewSize(const ProjectConfig& config, int w0, int h0);
