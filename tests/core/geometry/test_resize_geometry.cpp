/*
 * Checks the arithmetic that turns a source size and resize settings into an output size, and the
 * helpers that fit or centre a size in a rectangle. A table of cases drives one parameterised
 * test: each row is copied into a default project configuration, passed to ComputeNewSize, and
 * compared with the expected size and resize flag. Separate tests cover the resize switch and the
 * rectangle helpers, which need no configuration.
 */
#include "core/geometry/resize_geometry.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    int w0, h0;
    std::int32_t mode;
    int width, height;  // box, or side pixels in OneSide
    // With matchLong the box turns to suit the picture when shrinking: 2000 x 3000 in 640 x 480 is
    // fitted to 480 x 640, giving 427 x 640. Enlarging with the aspect kept does not turn it, so
    // 300 x 400 in 800 x 600 becomes 450 x 600.
    bool matchLong, keepAspect, noEnlarge;
    // The product needs more than float precision: 0.70f lies just below 0.7, so 1000 pixels give
    // 699.99999 and truncate to 699, where a float product would round to 700.
    float scale;
    std::int32_t side;
    // Fitting a box rounds while OneSide truncates: 3000 x 2000 at width 640 has a height of
    // 426.67, so 427 in Pixels and 426 in OneSide.
    int w, h;
    bool resize;
};

// GoogleTest finds this overload through the namespace of Case and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

ProjectConfig ConfigFor(const Case& c)
{
    ProjectConfig config = DefaultProjectConfig();
    config.resizeMode = c.mode;
    config.newWidth = c.width;
    config.newHeight = c.height;
    // One column feeds both settings, since the mode decides which of them counts. The resize
    // switch keeps its default, which the table needs to be on.
    config.sidePixels = c.width;
    config.matchLongSides = c.matchLong;
    config.keepAspect = c.keepAspect;
    config.noEnlarge = c.noEnlarge;
    config.scale = c.scale;
    config.side = c.side;
    return config;
}

class ComputeNewSizeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ComputeNewSizeTest, MatchesTheWorkedExample)
{
    const Case& c = GetParam();
    const NewSize result = ComputeNewSize(ConfigFor(c), c.w0, c.h0);
    EXPECT_EQ(result.size, (SizeI{c.w, c.h}));
    EXPECT_EQ(result.resizeNeeded, c.resize);
}

// name, source, mode, box/side, matchLong, keepAspect, noEnlarge, scale, side -> result, resize
const Case kCases[] = {
    {"DefaultRecordShrinks", 3000, 2000, Pixels, 640, 480, false, true, true, 0.5f, Width, 640, 427, true},
    {"NoEnlargeKeepsSmall", 600, 400, Pixels, 640, 480, false, true, true, 0.5f, Width, 600, 400, false},
    {"EnlargesWhenAllowed", 600, 400, Pixels, 640, 480, false, true, false, 0.5f, Width, 640, 427, true},
    {"MatchLongSidesPortrait", 2000, 3000, Pixels, 640, 480, true, true, true, 0.5f, Width, 427, 640, true},
    {"StretchWithoutAspect", 2000, 3000, Pixels, 640, 480, false, false, true, 0.5f, Width, 640, 480, true},
    {"EnlargeUsesUnswappedBox", 300, 400, Pixels, 800, 600, true, true, false, 0.5f, Width, 450, 600, true},
    {"FitTestUsesUnswappedBox", 500, 700, Pixels, 800, 600, true, false, true, 0.5f, Width, 600, 800, true},
    {"SquareIntoLandscapeBox", 1000, 1000, Pixels, 640, 480, false, true, true, 0.5f, Width, 480, 480, true},
    {"HalfScale", 3000, 2000, Percentage, 640, 480, false, true, true, 0.5f, Width, 1500, 1000, true},
    {"HalfScaleTruncates", 1001, 999, Percentage, 640, 480, false, true, true, 0.5f, Width, 500, 499, true},
    {"FloatScaleBelowSeventyPercent", 1000, 1000, Percentage, 640, 480, false, true, true, 0.70f, Width, 699, 699, true},
    {"OneSideWidthTruncates", 3000, 2000, OneSide, 640, 0, false, true, true, 0.5f, Width, 640, 426, true},
    {"OneSideLongPortrait", 2000, 3000, OneSide, 640, 0, false, true, true, 0.5f, LongSide, 426, 640, true},
    {"OneSideShortLandscape", 3000, 2000, OneSide, 640, 0, false, true, true, 0.5f, ShortSide, 960, 640, true},
    {"OneSideLongSquare", 2000, 2000, OneSide, 640, 0, false, true, true, 0.5f, LongSide, 640, 640, true},
    {"ExactBoxSize", 640, 480, Pixels, 640, 480, false, true, false, 0.5f, Width, 640, 480, false},
    // Edge cases
    {"ExtremeAspectGivesZeroWidth", 1, 5000, Pixels, 640, 480, false, true, true, 0.5f, Width, 0, 480, true},
    {"TinyScaleGivesZero", 50, 50, Percentage, 640, 480, false, true, true, 0.01f, Width, 0, 0, true},
    {"NoSideSelectionActsAsWidth", 3000, 2000, OneSide, 640, 0, false, true, true, 0.5f, -1, 640, 426, true},
    {"OneSideHeight", 3000, 2000, OneSide, 500, 0, false, true, true, 0.5f, Height, 750, 500, true},
    {"UnknownModeKeepsSize", 3000, 2000, 7, 640, 480, false, true, true, 0.5f, Width, 3000, 2000, false},
};

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Examples, ComputeNewSizeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeNewSizeOffTest, ResizeOffNeverResizes)
{
    ProjectConfig config = DefaultProjectConfig();
    config.resize = 0;
    config.resizeMode = Percentage;
    // This scale would shrink the picture to about 30 x 20, so an unchanged size shows that the
    // switch wins over the mode.
    config.scale = 0.01f;
    const NewSize result = ComputeNewSize(config, 3000, 2000);
    EXPECT_EQ(result.size, (SizeI{3000, 2000}));
    EXPECT_FALSE(result.resizeNeeded);
}

TEST(FitHelpersTest, ShrinkToFitNeverEnlarges)
{
    EXPECT_EQ(ShrinkToFit({100, 50}, {0, 0, 200, 200}).size, (SizeI{100, 50}));
    EXPECT_FALSE(ShrinkToFit({100, 50}, {0, 0, 200, 200}).changed);
    EXPECT_EQ(ShrinkToFit({400, 100}, {0, 0, 200, 200}).size, (SizeI{200, 50}));
    EXPECT_TRUE(ShrinkToFit({400, 100}, {0, 0, 200, 200}).changed);
}

TEST(FitHelpersTest, ScaleToFitGoesBothWays)
{
    EXPECT_EQ(ScaleToFit({100, 50}, {0, 0, 200, 200}).size, (SizeI{200, 100}));
    EXPECT_EQ(ScaleToFit({400, 100}, {0, 0, 200, 200}).size, (SizeI{200, 50}));
    const FitResult same = ScaleToFit({200, 100}, {0, 0, 200, 100});
    EXPECT_EQ(same.size, (SizeI{200, 100}));
    EXPECT_FALSE(same.changed);
}

TEST(FitHelpersTest, CenterInRect)
{
    // Rectangles are left, top, right, bottom. The spare 201 x 151 pixels are halved and rounded
    // down to offsets of 100 and 75.
    EXPECT_EQ(CenterInRect({100, 50}, {0, 0, 301, 201}), (RectI{100, 75, 200, 125}));
    // A size wider than the rectangle is cut to its edges, 0 to 300, rather than centred from -50
    // to 350.
    EXPECT_EQ(CenterInRect({400, 50}, {0, 0, 300, 200}), (RectI{0, 75, 300, 125}));
    EXPECT_EQ(CenterInRect({10, 10}, {5, 5, 25, 45}), (RectI{10, 20, 20, 30}));
}

}  // namespace
