/*
 * Holds a header's image count against the animation or page bound; the bound itself still passes,
 * so 1000 frames convert and 1001 fail.
 */
#include "core/run/frame_limits.h"

#include "core/decoding/convert_arguments.h"

Failure FrameCountFailure(const ImageHeader& header)
{
    const bool animation = IsAnimation(header);
    const std::size_t allowed = animation ? kMaxAnimationFrames : kMaxPages;
    if (header.frames <= allowed)
        return {};
    return {.kind = FailureKind::TooLarge, .limit = animation ? FailureLimit::Frames : FailureLimit::Pages,
            .allowed = allowed, .needed = header.frames};
}
