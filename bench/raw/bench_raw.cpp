// Camera raw files made from photos, and LibRaw's decodes of them as the converter asks for them,
// for bench/raw-half-psnr.py:
//   kestrova-bench-raw mosaic PHOTO OUT.dng              the photo as a sensor behind an RGGB filter
//   kestrova-bench-raw decode full|half IN.dng [OUT.png] DecodeRaw, written as a 16-bit PNG if asked
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

#include "core/failures/failure_text.h"
#include "core/imaging/imaging_library.h"
#include "core/imaging/raw_image.h"
#include "support/sensor_tiff.h"

namespace {

// 14 bits above a black level, as many cameras record.
constexpr unsigned kBlack = 512;
constexpr unsigned kWhite = 16383;

using ExceptionPtr = std::unique_ptr<ExceptionInfo, decltype(&DestroyExceptionInfo)>;
using ImageInfoPtr = std::unique_ptr<ImageInfo, decltype(&DestroyImageInfo)>;

// The sensor's value for each 16-bit sRGB value: the light it stands for, undone from sRGB's
// tone curve, over the range above black.
std::vector<std::uint16_t> SensorValues()
{
    std::vector<std::uint16_t> values(65536);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double encoded = static_cast<double>(i) / 65535;
        const double light = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        values[i] = static_cast<std::uint16_t>(kBlack + std::lround(light * (kWhite - kBlack)));
    }
    return values;
}

// Which of red, green and blue the RGGB filter lets through at (x, y).
std::size_t FilterChannel(std::size_t x, std::size_t y)
{
    if (x % 2 == 0 && y % 2 == 0)
        return 0;
    return x % 2 == 1 && y % 2 == 1 ? 2 : 1;
}

// The photo's pixels as sRGB, each photosite keeping the one colour its filter passes. An odd
// last row or column is left out: the pattern repeats every two.
bool Mosaic(const std::string& photoName, const std::string& rawName)
{
    const ImagePtr photo = ProbeImage(photoName, false);
    if (!photo)
        return false;
    SensorPicture sensor{.width = static_cast<int>(photo->columns & ~std::size_t{1}),
                         .height = static_cast<int>(photo->rows & ~std::size_t{1}),
                         .samples = {},
                         .black = kBlack,
                         .white = kWhite};
    const auto width = static_cast<std::size_t>(sensor.width);
    const auto height = static_cast<std::size_t>(sensor.height);
    std::vector<std::uint16_t> rgb(3 * width * height);
    const ExceptionPtr exception(AcquireExceptionInfo(), DestroyExceptionInfo);
    if (ExportImagePixels(photo.get(), 0, 0, width, height, "RGB", ShortPixel, rgb.data(), exception.get()) !=
        MagickTrue)
        return false;
    const std::vector<std::uint16_t> values = SensorValues();
    sensor.samples.reserve(width * height);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            sensor.samples.push_back(values[rgb[3 * (y * width + x) + FilterChannel(x, y)]]);
    return WriteSensorTiff(rawName, sensor);
}

bool WritePng16(Image& image, const std::string& name)
{
    const ImageInfoPtr info(CloneImageInfo(nullptr), DestroyImageInfo);
    // Lossless all the same; the default level spends seconds on every large picture.
    SetImageOption(info.get(), "png:compression-level", "1");
    CopyMagickString(image.filename, ("PNG48:" + name).c_str(), MaxTextExtent);
    CopyMagickString(info->filename, image.filename, MaxTextExtent);
    return WriteImage(info.get(), &image) == MagickTrue;
}

bool Decode(bool halfSize, const std::string& rawName, const char* pngName)
{
    Failure failure;
    const ImagePtr image = DecodeRaw(rawName, halfSize, &failure);
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", rawName.c_str(), FailureText(failure).c_str());
        return false;
    }
    return !pngName || WritePng16(*image, pngName);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const bool mosaic = command == "mosaic" && argc == 4;
    const bool decode = command == "decode" && (argc == 4 || argc == 5) &&
                        (std::string(argv[2]) == "full" || std::string(argv[2]) == "half");
    if (!mosaic && !decode) {
        std::fprintf(stderr, "usage: %s mosaic PHOTO OUT.dng\n       %s decode full|half IN.dng [OUT.png]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const ImagingLibrary imaging;
    if (mosaic)
        return Mosaic(argv[2], argv[3]) ? 0 : 1;
    return Decode(std::string(argv[2]) == "half", argv[3], argc == 5 ? argv[4] : nullptr) ? 0 : 1;
}
