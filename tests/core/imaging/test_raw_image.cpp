/*
 * Writes small raw files into a temporary folder and checks what ReadRawHeader and DecodeRaw make
 * of them. The two functions are held to the same story: one format name for a file, and one and
 * the same failure where neither can read it. Where they may differ is a file whose tags are whole
 * but whose picture data is not. The decoding tests look at size, depth, orientation and the
 * colour at a few points, at full and at half size. The last two cover a decode refused by
 * ImageMagick's limits and one told to stop.
 */
#include "core/imaging/raw_image.h"

#include <gtest/gtest.h>

#include "core/failures/failure_text.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/test_raw_file.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own folder and a name such
// as whole.dng can be used again in another test.
class RawImageTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(RawImageTest, HeaderTellsTheStoredSizeAndTheOrientationThatTurnsIt)
{
    // These are the eight Exif orientations. 5 to 8 swap the sides when a picture is shown
    // upright, yet the same width and height are expected for all eight: the header gives the size
    // as stored, and turning is left to the caller.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = dir.Path("turned" + std::to_string(orientation) + ".dng");
        ASSERT_TRUE(WriteTestRawFile(path, {.orientation = orientation}));
        // Starts with a failure already set, so that finding none afterwards proves that a
        // successful read clears it.
        Failure failure{.kind = FailureKind::Unexpected};
        const std::optional<RawHeader> header = ReadRawHeader(path, &failure);
        ASSERT_TRUE(header) << orientation << ": " << FailureText(failure);
        EXPECT_FALSE(failure);
        EXPECT_EQ(header->width, kTestRawWidth) << orientation;
        EXPECT_EQ(header->height, kTestRawHeight) << orientation;
        EXPECT_EQ(header->orientation, orientation);
    }
}

// A DNG is one whatever its name; a camera maker's own format is known by the name's extension.
TEST_F(RawImageTest, FormatIsDngOrTheExtension)
{
    struct Case {
        const char* name;
        bool dng;
        const char* format;
    };
    // b.nef holds a DNG and is called one in spite of its name. The others are not DNG, so the
    // name decides: d.Pef gives its extension in capitals, and e, which has none, falls back to
    // RAW.
    for (const Case& c : {Case{"a.dng", true, "DNG"}, Case{"b.nef", true, "DNG"}, Case{"c.nef", false, "NEF"},
                          Case{"d.Pef", false, "PEF"}, Case{"e", false, "RAW"}}) {
        ASSERT_TRUE(WriteTestRawFile(dir.Path(c.name), {.dng = c.dng}));
        const std::optional<RawHeader> header = ReadRawHeader(dir.Path(c.name));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->format, c.format) << c.name;
        const ImagePtr image = DecodeRaw(dir.Path(c.name), true);
        ASSERT_TRUE(image) << c.name;
        // The decoded image must carry the same format name in its magick field as the header
        // reported.
        EXPECT_STREQ(image->magick, c.format);
    }
}

TEST_F(RawImageTest, FilesThatAreNotRawFailWithLibRawsReason)
{
    ASSERT_TRUE(WriteTestImage(dir.Path("picture.png"), 64, 64));
    // A PNG under a raw file's name: the contents have to be rejected although the extension fits.
    ASSERT_TRUE(WriteFileBytes(dir.Path("picture.dng"), ReadFileBytes(dir.Path("picture.png"))));
    ASSERT_TRUE(WriteTestRawFile(dir.Path("whole.dng")));
    const std::string whole = ReadFileBytes(dir.Path("whole.dng"));
    // 200 bytes are too few for the header to be read, unlike the cut in the next test, which
    // leaves the header readable. missing.dng is never written at all.
    ASSERT_TRUE(WriteFileBytes(dir.Path("short.dng"), whole.substr(0, 200)));
    for (const char* name : {"picture.dng", "short.dng", "missing.dng"}) {
        Failure headerFailure;
        EXPECT_FALSE(ReadRawHeader(dir.Path(name), &headerFailure)) << name;
        EXPECT_NE(FailureText(headerFailure), "") << name;
        Failure decodeFailure;
        EXPECT_FALSE(DecodeRaw(dir.Path(name), false, &decodeFailure)) << name;
        // The reason must not depend on which of the two calls ran into the file first.
        EXPECT_EQ(decodeFailure, headerFailure) << name;
    }
}

// The tags are whole but the picture data ends early: LibRaw would fill the rest with black.
TEST_F(RawImageTest, PictureCutShortFailsToDecode)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("whole.dng")));
    const std::string whole = ReadFileBytes(dir.Path("whole.dng"));
    // The file has to be longer than 4000 bytes: the subtraction is unsigned, and for a shorter
    // one it would wrap round and substr would copy the whole file.
    ASSERT_TRUE(WriteFileBytes(dir.Path("cut.dng"), whole.substr(0, whole.size() - 4000)));
    EXPECT_TRUE(ReadRawHeader(dir.Path("cut.dng")));
    Failure failure;
    EXPECT_FALSE(DecodeRaw(dir.Path("cut.dng"), false, &failure));
    EXPECT_EQ(FailureText(failure), "damaged raw data") << failure.text;
}

// Interpolated or half size, the camera's white balance makes the middle band grey, and the
// picture keeps the file's orientation for the caller instead of being turned.
TEST_F(RawImageTest, DecodesInTheCamerasColoursUnturned)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("turned.dng"), {.orientation = 6}));
    // Both sizes are decoded from the one file, and the same checks hold for each with the sides
    // halved.
    for (const bool half : {false, true}) {
        Failure failure{.kind = FailureKind::Unexpected};
        const ImagePtr image = DecodeRaw(dir.Path("turned.dng"), half, &failure);
        ASSERT_TRUE(image) << FailureText(failure);
        EXPECT_FALSE(failure);
        const int width = half ? kTestRawWidth / 2 : kTestRawWidth;
        const int height = half ? kTestRawHeight / 2 : kTestRawHeight;
        EXPECT_EQ(image->columns, static_cast<size_t>(width)) << "half " << half;
        EXPECT_EQ(image->rows, static_cast<size_t>(height)) << "half " << half;
        EXPECT_EQ(image->depth, 16u);
        EXPECT_EQ(image->orientation, RightTopOrientation);
        // The points are the centres of three equal upright bands, at 1/6, 1/2 and 5/6 of the
        // width. Had the picture been turned, the bands would lie one above the other and all
        // three points would hit the middle one.
        EXPECT_EQ(ColourAt(*image, width / 6, height / 2), "red") << "half " << half;
        EXPECT_EQ(ColourAt(*image, width / 2, height / 2), "grey") << "half " << half;
        EXPECT_EQ(ColourAt(*image, width * 5 / 6, height / 2), "blue") << "half " << half;
    }
}

TEST_F(RawImageTest, MonochromeSensorDecodesGrey)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("mono.dng"), {.monochrome = true}));
    const ImagePtr image = DecodeRaw(dir.Path("mono.dng"), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->columns, static_cast<size_t>(kTestRawWidth));
    // Both edges and the middle of the bottom row, so that a tint at the border would show as
    // well.
    for (const int x : {0, kTestRawWidth / 2, kTestRawWidth - 1})
        EXPECT_EQ(ColourAt(*image, x, kTestRawHeight - 1), "grey") << x;
}

TEST_F(RawImageTest, PictureOverTheLibrarysLimitsIsRefusedUnlessHalved)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("wide.dng")));
    const MagickSizeType limit = GetMagickResourceLimit(WidthResource);
    // One pixel less than the picture is wide, so the full size no longer fits but the half size
    // does. The limit belongs to the whole process: it is put back before anything is checked, and
    // an ASSERT placed in between could return early and leave it lowered for later tests.
    SetMagickResourceLimit(WidthResource, kTestRawWidth - 1);
    Failure failure;
    const ImagePtr whole = DecodeRaw(dir.Path("wide.dng"), false, &failure);
    const ImagePtr half = DecodeRaw(dir.Path("wide.dng"), true);
    SetMagickResourceLimit(WidthResource, limit);
    EXPECT_FALSE(whole);
    EXPECT_EQ(failure.kind, FailureKind::TooLarge);
    EXPECT_NE(failure.text.find("size limits"), std::string::npos) << failure.text;
    EXPECT_TRUE(half);
}

TEST_F(RawImageTest, DecodeStopsOnceAbandoned)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("a.dng")));
    // A flag that stays false must not disturb the decode. The other one is true before the call
    // begins, so no second thread or timing is involved, and giving up still has to be reported as
    // a failure.
    const std::atomic<bool> goOn{false};
    EXPECT_TRUE(DecodeRaw(dir.Path("a.dng"), false, nullptr, &goOn));
    const std::atomic<bool> abandon{true};
    Failure failure;
    EXPECT_FALSE(DecodeRaw(dir.Path("a.dng"), false, &failure, &abandon));
    EXPECT_TRUE(failure);
}

}  // namespace
