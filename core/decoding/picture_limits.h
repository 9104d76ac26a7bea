#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/decoding/image_decoder.h"
#include "core/failures/failure.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The largest picture the library that converts a run's files takes, source or result.
struct PictureLimits {
    std::uint64_t width = 0;   // pixels
    std::uint64_t height = 0;  // pixels
    std::uint64_t area = 0;    // pixels in all
};

// The decoding workers' limits, which their library runs under (see WorkerPolicy).
PictureLimits WorkerPictureLimits();

// The limits a run's conversions meet: the workers', or this process's library's when files are
// decoded in process (see DecoderPool::Shared).
PictureLimits ConversionPictureLimits();

// Why the picture `header` describes is too large to decode within `limits`, at the size its decoder
// gives it: the JPEG size `hint` where one is given, else as stored (TooLarge, naming the limit);
// none when it fits. Judged before the file waits for room in the run's budget, which a picture
// that can never be decoded must not hold up.
Failure DecodeLimitFailure(const ImageHeader& header, std::optional<SizeI> hint, const PictureLimits& limits);

// Why the record's resize and the options' operations would make the picture `header` describes larger than `limits`, for an
// output named `outputName`: the first size over a limit (ResultTooLarge, with the size and the
// limit); none when each size it makes (see ResultSizes) is within them. A size the resize leaves
// as it was is the source's own, which the library judges when it reads it.
Failure ResultLimitFailure(const ImageHeader& header, const ProjectConfig& record, const OutputOptions& options,
                           const std::string& outputName, const PictureLimits& limits);
