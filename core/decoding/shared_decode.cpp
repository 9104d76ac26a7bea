/*
 * Works out a decode size hint for each output from its own settings and keeps the one with the
 * largest area, giving up at the first output that has none.
 */
#include "core/decoding/shared_decode.h"

#include <cstdint>

#include "core/decoding/convert_arguments.h"

std::optional<SizeI> SharedDecodeHint(const ImageHeader& header, const std::vector<OutputSettings>& settings,
                                      const std::vector<std::string>& outputNames)
{
    std::optional<SizeI> largest;
    // Settings and names are paired by index. With no pairs the result is none, the same answer as
    // for a whole decode.
    for (std::size_t i = 0; i < settings.size() && i < outputNames.size(); ++i) {
        const OutputSettings& own = settings[i];
        const std::optional<SizeI> hint =
            DecodeSizeHint(outputNames[i], header, PlanPicture(own.record, own.options, UprightSize(header)), own.options,
                           PagePlans(header, own.record, own.options));
        if (!hint)
            return std::nullopt;
        // The product is taken in 64 bits, since 50000 by 50000 is already too much for a 32-bit
        // int.
        const auto area = [](SizeI size) { return static_cast<std::int64_t>(size.cx) * size.cy; };
        if (!largest || area(*hint) > area(*largest))
            largest = hint;
    }
    return largest;
}
