#include "core/preview/preview_renderer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "support/claimed_png.h"
#include "support/flat_jpeg.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

const RectI kInside{1, 1, 101, 75};  // the inside of the main dialog's 102 x 76 pane

class PreviewRendererTest : public ::testing::Test {
protected:
    // The picture for the main dialog's pane, or null when there is none.
    const PreviewPicture* Rendered(const std::string& path)
    {
        last = RenderPreview(path, kInside);
        return std::get_if<PreviewPicture>(&last);
    }

    TempDir dir;
    std::variant<PreviewPicture, PreviewRefusal> last = PreviewRefusal::Unreadable;
};

int Channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

void ExpectNear(std::uint32_t pixel, int red, int green, int blue, int tolerance)
{
    EXPECT_NEAR(Channel(pixel, 16), red, tolerance);
    EXPECT_NEAR(Channel(pixel, 8), green, tolerance);
    EXPECT_NEAR(Channel(pixel, 0), blue, tolerance);
    EXPECT_EQ(Channel(pixel, 24), 0xFF);
}

// The key tells files apart by their exact name and notices an edit by size or time.
TEST_F(PreviewRendererTest, KeyIsTheExactPathSizeAndTime)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("A.jpg"), "one"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("a.jpg"), "one"));
    const std::optional<PreviewFileKey> upper = PreviewKeyOf(dir.Path("A.jpg"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->path, dir.Path("A.jpg"));
    EXPECT_NE(upper, PreviewKeyOf(dir.Path("a.jpg")));

    ASSERT_TRUE(WriteFileBytes(dir.Path("A.jpg"), "three"));
    const std::optional<PreviewFileKey> longer = PreviewKeyOf(dir.Path("A.jpg"));
    EXPECT_NE(upper, longer);
    const auto when = std::filesystem::last_write_time(dir.Path("A.jpg"));
    std::filesystem::last_write_time(dir.Path("A.jpg"), when + std::chrono::seconds(1));
    EXPECT_NE(longer, PreviewKeyOf(dir.Path("A.jpg")));

    EXPECT_FALSE(PreviewKeyOf(dir.Path("missing.jpg")));
}

// Debian's library keeps 16 bits per sample; the bitmap gets 8-bit blue, green, red, in that byte
// order in memory.
TEST_F(PreviewRendererTest, PixelsBecomeEightBitBlueGreenRed)
{
    const std::string path = dir.Path("colour.png");
    ASSERT_TRUE(WriteTestImage(path, 4, 3, "xc:#102030"));
    const ImagePtr image = ProbeImage(path, false);
    ASSERT_TRUE(image);
    const std::optional<PreviewBitmap> bitmap = CreateDibFromImage(*image);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 4);
    EXPECT_EQ(bitmap->height, 3);
    ASSERT_EQ(bitmap->pixels.size(), 12u);
    for (const std::uint32_t pixel : bitmap->pixels)
        EXPECT_EQ(pixel, 0xFF102030u);
    unsigned char bytes[4];
    std::memcpy(bytes, bitmap->pixels.data(), 4);
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 0x10);
}

// A sliver would round to zero rows, which the library refuses: it keeps one row and shows.
TEST_F(PreviewRendererTest, SliverKeepsOneRow)
{
    const std::string path = dir.Path("sliver.png");
    ASSERT_TRUE(WriteTestImage(path, 3000, 1, "xc:red"));
    const PreviewPicture* picture = Rendered(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.width, 100);
    EXPECT_EQ(picture->bitmap.height, 1);
    EXPECT_EQ(picture->placement, (RectI{1, 37, 101, 38}));
}

// A photo stored sideways with orientation 6 shows turned a quarter clockwise, fitted as it shows:
// the mark of the stored top left corner is at the top right, in both the full read and the
// reduced one of a large JPEG.
TEST_F(PreviewRendererTest, TurnedPhotoShowsUpright)
{
    const struct {
        const char* size;
        const char* mark;
        int width, height;  // fitted into the pane as the picture shows
    } cases[] = {{"60x40", "rectangle 0,0 15,15", 40, 60}, {"3000x2000", "rectangle 0,0 749,749", 49, 74}};
    for (const auto& c : cases) {
        const std::string path = dir.Path(std::string("turned-") + c.size + ".jpg");
        ASSERT_TRUE(RunConvertCommand({"convert", "-size", c.size, "xc:blue", "-fill", "red", "-draw", c.mark, path}));
        ASSERT_TRUE(AddExifOrientation(path, 6));
        const PreviewPicture* picture = Rendered(path);
        ASSERT_TRUE(picture) << c.size;
        EXPECT_EQ(picture->bitmap.width, c.width) << c.size;
        EXPECT_EQ(picture->bitmap.height, c.height) << c.size;
        const auto at = [&](int x, int y) { return picture->bitmap.pixels[static_cast<std::size_t>(y * c.width + x)]; };
        ExpectNear(at(c.width - 3, 2), 255, 0, 0, 40);
        ExpectNear(at(2, 2), 0, 0, 255, 40);
    }
}

// Half-transparent pixels are blended with the panel gray and come out opaque.
TEST_F(PreviewRendererTest, HalfTransparencyBlendsWithPanelGray)
{
    const std::string path = dir.Path("half.png");
    ASSERT_TRUE(WriteTestImage(path, 10, 10, "xc:#0000FF80"));
    const PreviewPicture* picture = Rendered(path);
    ASSERT_TRUE(picture);
    const double alpha = 0x80 / 255.0;
    ExpectNear(picture->bitmap.pixels[0], static_cast<int>(189 * (1 - alpha)), static_cast<int>(189 * (1 - alpha)),
               static_cast<int>(255 * alpha + 189 * (1 - alpha)), 2);
}

// CMYK samples copied as they stand would turn cyan ink into red; the library's own formula makes
// it (0, 255, 255), where through a press profile it is the mid blue a conversion writes. A
// picture with its own profile shows through that one (Ghostscript's PostScript profile does make
// cyan (0, 255, 255)), also when it is reduced to fit the pane.
TEST_F(PreviewRendererTest, CmykShowsItsColours)
{
    const struct {
        const char* name;
        const char* size;
        const char* profile;
        int red, green, blue;
    } cases[] = {
        {"cmyk.jpg", "16x16", nullptr, 0, 176, 240},
        {"cmyk-profiled.jpg", "300x300", "/usr/share/color/icc/ghostscript/ps_cmyk.icc", 0, 255, 255},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path(c.name);
        std::vector<std::string> args{"convert", "-size", c.size, "xc:cyan", "-colorspace", "CMYK"};
        if (c.profile)
            args.insert(args.end(), {"-profile", c.profile});
        args.push_back(path);
        ASSERT_TRUE(RunConvertCommand(args));
        const ImagePtr probe = ProbeImage(path, true);
        ASSERT_TRUE(probe);
        ASSERT_EQ(probe->colorspace, CMYKColorspace);
        const PreviewPicture* picture = Rendered(path);
        ASSERT_TRUE(picture) << c.name;
        ExpectNear(picture->bitmap.pixels[8 * static_cast<std::size_t>(picture->bitmap.width) + 8], c.red, c.green,
                   c.blue, 8);
    }
}

// A wide-gamut picture's samples mean other colours than sRGB's: the pane shows what the library's
// conversion to sRGB makes of them. A profile that is not one shows the samples as stored.
TEST_F(PreviewRendererTest, ProfiledRgbShowsItsColours)
{
    const std::string wide = dir.Path("wide.png");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "300x300", "xc:rgb(60,120,60)", "-profile",
                                   "/usr/share/color/icc/ghostscript/a98.icc", wide}));
    const std::string converted = dir.Path("converted.png");
    ASSERT_TRUE(RunConvertCommand({"convert", wide, "-profile", "/usr/share/color/icc/ghostscript/srgb.icc", converted}));
    const PreviewPicture* reference = Rendered(converted);
    ASSERT_TRUE(reference);
    const std::uint32_t expected = reference->bitmap.pixels[8 * static_cast<std::size_t>(reference->bitmap.width) + 8];
    ASSERT_GT(std::abs(Channel(expected, 8) - 120) + std::abs(Channel(expected, 16) - 60), 10);  // the case shows the fault

    const PreviewPicture* picture = Rendered(wide);
    ASSERT_TRUE(picture);
    ExpectNear(picture->bitmap.pixels[8 * static_cast<std::size_t>(picture->bitmap.width) + 8], Channel(expected, 16),
               Channel(expected, 8), Channel(expected, 0), 1);

    const std::string broken = dir.Path("broken.png");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "20x20", "xc:rgb(60,120,60)", broken}));
    ASSERT_TRUE(WriteFileBytes(dir.Path("junk.icc"), std::string(200, 'x')));
    ASSERT_TRUE(RunConvertCommand({"convert", broken, "-set", "profile:icc", dir.Path("junk.icc"), broken}));
    picture = Rendered(broken);
    ASSERT_TRUE(picture);
    ExpectNear(picture->bitmap.pixels[8 * static_cast<std::size_t>(picture->bitmap.width) + 8], 60, 120, 60, 1);
}

// Headers that claim more pixels than a preview will decode are refused before the full read,
// however the pixels are shaped: the PNG reader has no reduced read.
TEST_F(PreviewRendererTest, OversizedImagesWithoutReducedReadAreRefused)
{
    struct Case {
        const char* name;
        unsigned width, height;
    };
    const Case cases[] = {{"square.png", 15000, 15000}, {"wide.png", 16000, 7000}, {"tall.png", 7000, 16000}};
    for (const Case& c : cases) {
        const std::string path = dir.Path(c.name);
        ASSERT_TRUE(WriteClaimedPng(path, c.width, c.height));
        const ImagePtr header = ProbeImage(path, true);
        ASSERT_TRUE(header) << c.name;
        ASSERT_EQ(header->columns, c.width);
        const auto refusal = RenderPreview(path, kInside);
        ASSERT_TRUE(std::holds_alternative<PreviewRefusal>(refusal)) << c.name;
        EXPECT_EQ(std::get<PreviewRefusal>(refusal), PreviewRefusal::TooLarge) << c.name;
    }
}

// A JPEG over the budget is decoded at an eighth of each side through the decoder's size hint,
// never at its full 108 megapixels, and still shows at the pane's size in its own colour.
TEST_F(PreviewRendererTest, HugeJpegDecodesThroughTheSizeHint)
{
    const std::string path = dir.Path("huge.jpg");
    ASSERT_TRUE(WriteFlatJpeg(path, 12000, 9000));
    const ImagePtr header = ProbeImage(path, true);
    ASSERT_TRUE(header);
    ASSERT_GT(std::uint64_t{header->columns} * header->rows, kMaxPreviewPixels);

    auto decoded = DecodeForPreview(path, {100, 74});
    const ImagePtr* image = std::get_if<ImagePtr>(&decoded);
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->columns, 1500u);
    EXPECT_EQ((*image)->rows, 1125u);

    const PreviewPicture* picture = Rendered(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.width, 99);
    EXPECT_EQ(picture->bitmap.height, 74);
    ExpectNear(picture->bitmap.pixels[37 * 99 + 50], 128, 128, 128, 2);
}

TEST_F(PreviewRendererTest, WhatCannotBeReadSaysSo)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("text.png"), "this is not an image"));
    for (const char* name : {"text.png", "missing.png"}) {
        const auto refusal = RenderPreview(dir.Path(name), kInside);
        ASSERT_TRUE(std::holds_alternative<PreviewRefusal>(refusal)) << name;
        EXPECT_EQ(std::get<PreviewRefusal>(refusal), PreviewRefusal::Unreadable) << name;
    }
}

TEST_F(PreviewRendererTest, EmptyAreaShowsNothing)
{
    const std::string path = dir.Path("small.png");
    ASSERT_TRUE(WriteTestImage(path, 10, 10, "xc:red"));
    EXPECT_FALSE(std::holds_alternative<PreviewPicture>(RenderPreview(path, RectI{1, 1, 1, 1})));
    EXPECT_TRUE(std::holds_alternative<PreviewPicture>(RenderPreview(path, RectI{1, 1, 2, 2})));
}

}  // namespace
