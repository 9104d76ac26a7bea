#pragma once

#include "core/decoding/convert_arguments.h"

// A plan that only resizes the picture `header` describes, as it shows, to `size`.
inline PicturePlan ResizePlan(const ImageHeader& header, NewSize size)
{
    PicturePlan plan;
    plan.cutSize = UprightSize(header);
    plan.resize = size;
    return plan;
}
