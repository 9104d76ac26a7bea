// Phone and AVIF pictures in Display P3 with transparency: every output keeps the alpha and the
// colours, with the P3 profile where the format keeps one and converted to sRGB through it where
// not, and its samples are those of libheif's own decode (what heif-convert writes).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <magick/MagickCore.h>

#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "core/imaging/colour_profiles.h"
#include "core/imaging/source_file.h"
#include "support/p3_heif.h"

namespace {

// A picture as 8-bit RGBA and the ICC profile it carries.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::string icc;
};

std::string ProfileBytes(const Image& image)
{
    const StringInfo* profile = GetImageProfile(&image, "icc");
    return profile ? std::string(reinterpret_cast<const char*>(GetStringInfoDatum(profile)),
                                 GetStringInfoLength(profile))
                   : std::string{};
}

std::optional<Picture> Exported(const Image& image)
{
    Picture picture{static_cast<int>(image.columns), static_cast<int>(image.rows), {}, ProfileBytes(image)};
    picture.rgba.resize(image.columns * image.rows * 4);
    ExceptionInfo* exception = AcquireExceptionInfo();
    const bool exported = ExportImagePixels(&image, 0, 0, image.columns, image.rows, "RGBA", CharPixel,
                                            picture.rgba.data(), exception) == MagickTrue;
    DestroyExceptionInfo(exception);
    return exported ? std::optional<Picture>(std::move(picture)) : std::nullopt;
}

std::optional<Picture> ReadPicture(const std::string& path)
{
    const ImagePtr image = ProbeImage(path, false);
    return image ? Exported(*image) : std::nullopt;
}

bool ApplyProfile(Image& image, const std::string& icc)
{
    return ProfileImage(&image, "icc", icc.data(), icc.size(), MagickTrue) == MagickTrue;
}

// `picture` taken to sRGB through its profile by the library, as a conversion to sRGB does it.
std::optional<Picture> InSrgb(const Picture& picture)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImagePtr image(ConstituteImage(picture.width, picture.height, "RGBA", CharPixel, picture.rgba.data(), exception));
    DestroyExceptionInfo(exception);
    const std::string srgb = ReadFileBytes(kSrgbProfile);
    if (!image || picture.icc.empty() || srgb.empty() || !ApplyProfile(*image, picture.icc) ||
        !ApplyProfile(*image, srgb))
        return std::nullopt;
    return Exported(*image);
}

// Every sample of `actual` (RGBA, or only the alpha) within `tolerance` of `expected`'s.
void ExpectSamplesNear(const Picture& actual, const Picture& expected, int tolerance, bool alphaOnly = false)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = alphaOnly ? 3 : 0; i < actual.rgba.size(); i += alphaOnly ? 4 : 1) {
        const int difference = std::abs(actual.rgba[i] - expected.rgba[i]);
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, tolerance) << "sample " << worstAt % 4 << " of pixel " << worstAt / 4;
}

struct P3Source {
    const char* name;
    HeifCoding coding;
    P3Tag tag;
};

constexpr P3Source kP3Sources[] = {
    {"phone.heic", HeifCoding::Hevc, P3Tag::IccProfile},
    {"encoder.avif", HeifCoding::Av1, P3Tag::Nclx},
};

class HeifColoursTest : public ConvertFixture {
protected:
    void SetUp() override
    {
        ConvertFixture::SetUp();
        record.newWidth = 48;  // the pictures' own size: compared sample by sample
        record.newHeight = 32;
    }

    // The source written, and what heif-convert makes of it with the Display P3 profile (an
    // nclx-tagged file carries none of its own).
    std::optional<Picture> MakeSource(const P3Source& source)
    {
        if (!WriteP3Heif(In(source.name), source.coding, source.tag))
            return std::nullopt;
        std::optional<HeifReference> reference = DecodeAsHeifConvertDoes(In(source.name));
        if (!reference)
            return std::nullopt;
        return Picture{reference->width, reference->height, std::move(reference->rgba), DisplayP3Profile()};
    }

    // Into a fresh output, so that each case of a test writes its own.
    std::string Convert(const P3Source& source, const std::string& format)
    {
        const std::string output = Out(std::filesystem::path(source.name).stem().string() + "." + format);
        std::filesystem::remove(output);
        SetFieldText(record.outputFormat.extension, format);
        target = RecordingObserver();
        Run({In(source.name)});
        const std::string why = target.finished.empty() ? "" : FailureText(target.finished.front().failure);
        EXPECT_EQ(target.Succeeded(), 1) << source.name << " to " << format << ": " << why;
        return output;
    }
};

// PNG keeps a profile: the samples stay P3 as libheif decoded them, with a profile saying so (the
// file's own, or one made from its code points that gives the same colours).
TEST_F(HeifColoursTest, PngKeepsLibheifsSamplesTheAlphaAndTheP3Colours)
{
    for (const P3Source& source : kP3Sources) {
        SCOPED_TRACE(source.name);
        const std::optional<Picture> reference = MakeSource(source);
        ASSERT_TRUE(reference);
        const std::optional<Picture> output = ReadPicture(Convert(source, "png"));
        ASSERT_TRUE(output);
        ExpectSamplesNear(*output, *reference, 1);
        ASSERT_FALSE(output->icc.empty());
        if (source.tag == P3Tag::IccProfile) {
            EXPECT_EQ(output->icc, DisplayP3Profile());
        }
        const std::optional<Picture> shown = InSrgb(*output);
        const std::optional<Picture> expected = InSrgb(*reference);
        ASSERT_TRUE(shown && expected);
        ExpectSamplesNear(*shown, *expected, 1);
    }
}

// BMP keeps no profile, and "convert to sRGB" asks for none: the samples are the P3 picture's
// colours in sRGB, with its alpha.
TEST_F(HeifColoursTest, OutputsWithoutTheProfileGetItsColoursInSrgb)
{
    for (const bool toSrgb : {false, true}) {
        options.toSrgb = toSrgb;
        const std::string format = toSrgb ? "png" : "bmp";
        for (const P3Source& source : kP3Sources) {
            SCOPED_TRACE(std::string(source.name) + " to " + format);
            const std::optional<Picture> reference = MakeSource(source);
            ASSERT_TRUE(reference);
            const std::optional<Picture> output = ReadPicture(Convert(source, format));
            const std::optional<Picture> expected = InSrgb(*reference);
            ASSERT_TRUE(output && expected);
            EXPECT_NE(output->icc, DisplayP3Profile());
            ExpectSamplesNear(*output, *expected, 1);
        }
    }
}

// Removing metadata keeps the colour profile; removing all of it takes the colours to sRGB first.
TEST_F(HeifColoursTest, MetadataRemovalKeepsTheColours)
{
    for (const MetadataPolicy policy : {MetadataPolicy::Remove, MetadataPolicy::RemoveAll}) {
        options.metadata = policy;
        for (const P3Source& source : kP3Sources) {
            SCOPED_TRACE(std::string(source.name) + (policy == MetadataPolicy::Remove ? " Remove" : " RemoveAll"));
            const std::optional<Picture> reference = MakeSource(source);
            ASSERT_TRUE(reference);
            const std::optional<Picture> output = ReadPicture(Convert(source, "png"));
            const std::optional<Picture> srgb = InSrgb(*reference);
            ASSERT_TRUE(output && srgb);
            if (policy == MetadataPolicy::Remove) {
                EXPECT_FALSE(output->icc.empty());
                ExpectSamplesNear(*output, *reference, 1);
            } else {
                EXPECT_TRUE(output->icc.empty());
                ExpectSamplesNear(*output, *srgb, 1);
            }
        }
    }
}

// JPEG keeps the profile and has no alpha: the picture lies over white, in P3 samples.
TEST_F(HeifColoursTest, JpegKeepsTheProfileWithThePictureOverWhite)
{
    options.jpegQuality = 100;
    for (const P3Source& source : kP3Sources) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(MakeSource(source));
        const std::optional<Picture> output = ReadPicture(Convert(source, "jpg"));
        ASSERT_TRUE(output);
        ASSERT_FALSE(output->icc.empty());
        if (source.tag == P3Tag::IccProfile) {
            EXPECT_EQ(output->icc, DisplayP3Profile());
        }
        for (const P3Quarter& quarter : P3Quarters()) {
            const auto overWhite = [&](std::uint8_t sample) {
                return (sample * quarter.alpha + 255 * (255 - quarter.alpha) + 127) / 255;
            };
            const std::uint8_t* pixel = &output->rgba[4 * (quarter.y * output->width + quarter.x)];
            EXPECT_NEAR(pixel[0], overWhite(quarter.red), 4) << quarter.x << "," << quarter.y;
            EXPECT_NEAR(pixel[1], overWhite(quarter.green), 4) << quarter.x << "," << quarter.y;
            EXPECT_NEAR(pixel[2], overWhite(quarter.blue), 4) << quarter.x << "," << quarter.y;
        }
    }
}

// 10 bits a sample reach PNG at 16: at 8 the ramp's 256 levels would fall on 64.
TEST_F(HeifColoursTest, DeepSamplesReachPngAtSixteenBits)
{
    ASSERT_TRUE(WriteDeepHeic(In("deep.heic")));
    record.newWidth = 256;
    record.newHeight = 4;
    const std::string output = Convert({"deep.heic", HeifCoding::Hevc, P3Tag::IccProfile}, "png");
    const ImagePtr image = ProbeImage(output, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->depth, 16u);
    std::vector<std::uint16_t> row(image->columns);
    ExceptionInfo* exception = AcquireExceptionInfo();
    ASSERT_EQ(ExportImagePixels(image.get(), 0, 1, image->columns, 1, "R", ShortPixel, row.data(), exception),
              MagickTrue);
    DestroyExceptionInfo(exception);
    EXPECT_GT(std::set<std::uint16_t>(row.begin(), row.end()).size(), 128u);
}

// The pane shows sRGB: the P3 colours converted, and the transparent parts over its gray.
TEST_F(HeifColoursTest, PreviewShowsTheColoursInSrgbOverThePanelGray)
{
    constexpr int kPanelGray = 189;
    for (const P3Source& source : kP3Sources) {
        SCOPED_TRACE(source.name);
        const std::optional<Picture> reference = MakeSource(source);
        ASSERT_TRUE(reference);
        const std::optional<Picture> expected = InSrgb(*reference);
        ASSERT_TRUE(expected);
        const SourceFile file(In(source.name));
        const auto preview = DecoderPool::Shared().Acquire()->Preview(file, {0, 0, 48, 32});
        const auto* picture = std::get_if<PreviewPicture>(&preview);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->bitmap.width, 48);
        for (const P3Quarter& quarter : P3Quarters()) {
            const std::size_t at = static_cast<std::size_t>(quarter.y) * 48 + static_cast<std::size_t>(quarter.x);
            const std::uint32_t shown = picture->bitmap.pixels[at];
            const std::uint8_t* srgb = &expected->rgba[4 * at];
            const int alpha = srgb[3];
            for (int channel = 0; channel < 3; ++channel) {
                const int sample = static_cast<int>(shown >> (16 - 8 * channel) & 0xFF);
                const int blended = (srgb[channel] * alpha + kPanelGray * (255 - alpha) + 127) / 255;
                EXPECT_NEAR(sample, blended, 2) << quarter.x << "," << quarter.y << " channel " << channel;
            }
        }
    }
}

}  // namespace
