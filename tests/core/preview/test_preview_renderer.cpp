#include "core/preview/preview_renderer.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "support/claimed_png.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

const RectI kInside{1, 1, 101, 75};  // the inside of the main dialog's 102 x 76 pane

class PreviewRendererTest : public ::testing::Test {
protected:
    TempDir dir;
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

TEST(PreviewCacheKeyTest, CaseFoldsOnlyWhatItCanReadSafely)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"/home/ann/Photo.jpg", "/HOME/ANN/PHOTO.JPG", true},
        {"/pics/\xc3\xa9t\xc3\xa9.png", "/PICS/\xc3\x89T\xc3\x89.PNG", true},  // été / ÉTÉ
        {"/pics/a.png", "/pics/b.png", false},
        // Not UTF-8: two different undecodable names must not meet in one entry.
        {"/pics/\xff.png", "/pics/\xfe.png", false},
        {"/pics/\xff" "a.png", "/PICS/\xff" "A.PNG", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewCacheKey(c.a) == PreviewCacheKey(c.b), c.same) << c.a << " vs " << c.b;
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
    const std::optional<PreviewPicture> picture = RenderPreview(path, kInside);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.width, 100);
    EXPECT_EQ(picture->bitmap.height, 1);
    EXPECT_EQ(picture->placement, (RectI{1, 37, 101, 38}));
}

// Half-transparent pixels are blended with the panel gray and come out opaque.
TEST_F(PreviewRendererTest, HalfTransparencyBlendsWithPanelGray)
{
    const std::string path = dir.Path("half.png");
    ASSERT_TRUE(WriteTestImage(path, 10, 10, "xc:#0000FF80"));
    const std::optional<PreviewPicture> picture = RenderPreview(path, kInside);
    ASSERT_TRUE(picture);
    const double alpha = 0x80 / 255.0;
    ExpectNear(picture->bitmap.pixels[0], static_cast<int>(189 * (1 - alpha)), static_cast<int>(189 * (1 - alpha)),
               static_cast<int>(255 * alpha + 189 * (1 - alpha)), 2);
}

// CMYK samples copied as they stand would turn red into cyan.
TEST_F(PreviewRendererTest, CmykShowsItsColours)
{
    const std::string path = dir.Path("cmyk.jpg");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "16x16", "xc:red", "-colorspace", "CMYK", path}));
    const ImagePtr probe = ProbeImage(path, true);
    ASSERT_TRUE(probe);
    ASSERT_EQ(probe->colorspace, CMYKColorspace);
    const std::optional<PreviewPicture> picture = RenderPreview(path, kInside);
    ASSERT_TRUE(picture);
    ExpectNear(picture->bitmap.pixels[8 * 16 + 8], 255, 0, 0, 12);
}

// Headers that claim more pixels than a preview will decode are refused before the full read,
// however the pixels are shaped.
TEST_F(PreviewRendererTest, OversizedImagesAreRefused)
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
        EXPECT_FALSE(RenderPreview(path, kInside)) << c.name;
    }
}

TEST_F(PreviewRendererTest, EmptyAreaShowsNothing)
{
    const std::string path = dir.Path("small.png");
    ASSERT_TRUE(WriteTestImage(path, 10, 10, "xc:red"));
    EXPECT_FALSE(RenderPreview(path, RectI{1, 1, 1, 1}));
    EXPECT_TRUE(RenderPreview(path, RectI{1, 1, 2, 2}));
}

}  // namespace
