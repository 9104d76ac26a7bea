/*
 * Paints a synthetic raw picture and names the colours found in a decoded image. Three vertical
 * bands, red, grey and blue, are defined as light, turned into sensor samples and handed to
 * WriteSensorTiff; a monochrome picture is one flat grey instead. ColourAt sorts a pixel into the
 * same three names.
 */
#include "support/test_raw_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/sensor_tiff.h"

namespace {

constexpr unsigned kBlack = 256;
constexpr unsigned kWhite = 4095;
constexpr int kRedBandEnd = kTestRawWidth * 3 / 8;
constexpr int kBlueBandStart = kTestRawWidth * 5 / 8;

// Light on the sensor behind its red, green and blue filters, as parts of the range above black.
struct Light {
    double red, green, blue;
};
// Divided by kNeutral, as white balance does, red light becomes 0.8, 0.05, 0.05 and blue light
// 0.05, 0.05, 0.8.
constexpr Light kRedLight{0.40, 0.05, 0.04};
constexpr Light kBlueLight{0.025, 0.05, 0.64};
// What the camera saw as neutral: the file's AsShotNeutral.
constexpr Light kNeutral{0.5, 1.0, 0.8};
// Half the neutral in each channel, so that white balance evens it out to 0.5, 0.5, 0.5.
constexpr Light kGreyLight{kNeutral.red / 2, kNeutral.green / 2, kNeutral.blue / 2};

unsigned Sample(double light)
{
    // Light of 0 gives the black level and 1 the white level; 0.5 gives 256 + 1920 = 2176, as 0.5
    // x 3839 = 1919.5 is rounded up.
    return kBlack + static_cast<unsigned>(std::lround(light * (kWhite - kBlack)));
}

// The value behind the filter at (x, y) of the RGGB pattern.
unsigned BayerSample(int x, int y)
{
    const Light& light = x < kRedBandEnd ? kRedLight : x < kBlueBandStart ? kGreyLight : kBlueLight;
    // Even rows run red, green and odd rows green, blue, which must match the CFAPattern tag the
    // file carries.
    if (y % 2 == 0 && x % 2 == 0)
        return Sample(light.red);
    if (y % 2 == 1 && x % 2 == 1)
        return Sample(light.blue);
    return Sample(light.green);
}

std::vector<std::uint16_t> Samples(bool monochrome)
{
    std::vector<std::uint16_t> samples;
    samples.reserve(kTestRawWidth * kTestRawHeight);
    for (int y = 0; y < kTestRawHeight; ++y)
        for (int x = 0; x < kTestRawWidth; ++x)
            samples.push_back(static_cast<std::uint16_t>(monochrome ? Sample(kGreyLight.green) : BayerSample(x, y)));
    return samples;
}

}  // namespace

bool WriteTestRawFile(const std::string& path, const TestRawOptions& options)
{
    return WriteSensorTiff(path, {.width = kTestRawWidth,
                                  .height = kTestRawHeight,
                                  .samples = Samples(options.monochrome),
                                  .black = kBlack,
                                  .white = kWhite,
                                  .neutral = {kNeutral.red, kNeutral.green, kNeutral.blue},
                                  .orientation = options.orientation,
                                  .dng = options.dng,
                                  .colourFilter = !options.monochrome});
}

std::string ColourAt(const Image& image, int x, int y)
{
    const std::unique_ptr<ExceptionInfo, decltype(&DestroyExceptionInfo)> exception(AcquireExceptionInfo(),
                                                                                     DestroyExceptionInfo);
    const PixelPacket* pixel = GetVirtualPixels(&image, x, y, 1, 1, exception.get());
    if (!pixel)
        return "no pixel";
    const double red = pixel->red;
    const double green = pixel->green;
    const double blue = pixel->blue;
    // The floor on green keeps black and very dark pixels, whose channels are also close together,
    // from passing as grey.
    if (std::max({red, green, blue}) - std::min({red, green, blue}) < 0.03 * QuantumRange && green > 0.2 * QuantumRange)
        return "grey";
    if (red > 2 * std::max(green, blue))
        return "red";
    if (blue > 2 * std::max(red, green))
        return "blue";
    // Other colours come back as raw quantum values, so that a failed comparison shows what was
    // there.
    return "rgb(" + std::to_string(pixel->red) + "," + std::to_string(pixel->green) + "," +
           std::to_string(pixel->blue) + ")";
}
