/*
 * Compares the sizes a picture is decoded at, and the sizes a conversion makes of it, with one set
 * of width, height and area limits. Both checks go through SizeOverLimits and stop at the first
 * size over a limit; an empty Failure, which tests false, means that everything fits. The limits
 * are passed in by the caller and come either from fixed worker values or from the library's own
 * resource settings in this process.
 */
#include "core/decoding/picture_limits.h"

#include <magick/MagickCore.h>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoded_size.h"
#include "core/decoding/decoder_pool.h"

namespace {

Failure OverLimit(FailureLimit limit, std::uint64_t allowed, std::uint64_t needed)
{
    return {.kind = FailureKind::ResultTooLarge, .limit = limit, .allowed = allowed, .needed = needed};
}

// The first limit `size` goes over, or none.
Failure SizeOverLimits(SizeI size, const PictureLimits& limits)
{
    const auto width = static_cast<std::uint64_t>(size.cx);
    const auto height = static_cast<std::uint64_t>(size.cy);
    if (width > limits.width)
        return OverLimit(FailureLimit::Width, limits.width, width);
    if (height > limits.height)
        return OverLimit(FailureLimit::Height, limits.height, height);
    // Both sides have passed their own limits by now, so this catches pictures that are only too
    // large as a whole. With the worker limits, 40000 by 30000 passes on each side but makes
    // 1,200,000,000 pixels, over the 1,000,000,000 allowed.
    if (width * height > limits.area)
        return OverLimit(FailureLimit::Area, limits.area, width * height);
    return {};
}

}  // namespace

PictureLimits WorkerPictureLimits()
{
    return {.width = 65536, .height = 65536, .area = 1000ull * 1000 * 1000};
}

PictureLimits ConversionPictureLimits()
{
    if (!DecoderPool::InProcessChosen())
        return WorkerPictureLimits();
    return {.width = GetMagickResourceLimit(WidthResource),
            .height = GetMagickResourceLimit(HeightResource),
            .area = GetMagickResourceLimit(AreaResource)};
}

Failure DecodeLimitFailure(const ImageHeader& header, std::optional<SizeI> hint, const PictureLimits& limits)
{
    // The hint changes only the picture's own size; the page sizes added below are judged as the
    // header gives them.
    std::vector<SizeI> decoded{hint ? HintedDecodeSize({header.width, header.height}, *hint)
                                    : SizeI{header.width, header.height}};
    decoded.insert(decoded.end(), header.pageSizes.begin(), header.pageSizes.end());
    for (const SizeI size : decoded)
        if (Failure over = SizeOverLimits(size, limits)) {
            // SizeOverLimits labels its failures as a result too large. Here the source is what
            // goes over, so the kind is changed and only the allowed value is passed on.
            over.kind = FailureKind::TooLarge;
            over.needed = 0;
            return over;
        }
    return {};
}

Failure ResultLimitFailure(const ImageHeader& header, const ProjectConfig& record, const OutputOptions& options,
                           const std::string& outputName, const PictureLimits& limits)
{
    const PicturePlan plan = PlanPicture(record, options, UprightSize(header));
    std::vector<PicturePlan> plans = PagePlans(header, record, options);
    const std::vector<NewSize> sizes = ResultSizes(outputName, header, plan, plans);
    if (sizes.size() != plans.size())
        plans = {plan};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A size is skipped where no resize is needed, but the padded box is judged either way: a
        // small picture that is not resized can still be padded out to a box over the limit.
        if (sizes[i].resizeNeeded)
            if (Failure over = SizeOverLimits(sizes[i].size, limits))
                return over;
        // Padding makes the picture the whole box, whatever the resize made.
        if (plans[i].box == BoxMode::Pad)
            if (Failure over = SizeOverLimits(plans[i].extent, limits))
                return over;
    }
    return {};
}
