// The resize filter and the sharpening after it, through real conversions: what each does to an
// edge.

#include <algorithm>
#include <vector>

#include "convert_fixture.h"

namespace {

class ResizeFiltersTest : public ConvertFixture {};

// Pixel art enlarged with the point filter keeps its hard edges; the library's own filter blends
// them.
TEST_F(ResizeFiltersTest, PointFilterKeepsHardEdges)
{
    const std::string art =
        Make("art.png", {"-size", "2x2", "xc:black", "-fill", "white", "-draw", "point 1,0", "-draw", "point 0,1"});
    record.newWidth = 32;
    record.newHeight = 32;
    record.noEnlarge = 0;
    const auto edgeValues = [&](ScalingFilter filter) {
        options.filter = filter;
        const std::vector<std::string> written = Convert(art);
        EXPECT_EQ(written.size(), 1u);
        std::vector<int> values;
        for (int x = 12; x < 20; ++x)  // across the edge between the first two squares
            values.push_back(written.empty() ? -1 : PixelAt(written[0], x, 3).red);
        for (const std::string& file : written)
            std::filesystem::remove(file);
        return values;
    };
    const std::vector<int> point = edgeValues(ScalingFilter::Point);
    for (int value : point)
        EXPECT_TRUE(value == 0 || value == 255) << value;
    EXPECT_NE(point.front(), point.back());
    const std::vector<int> blended = edgeValues(ScalingFilter::Default);
    EXPECT_TRUE(std::any_of(blended.begin(), blended.end(), [](int v) { return v > 10 && v < 245; }));
}

// How far a row across a grey step passes its two levels (the row's ends), in percent of the step.
double Overshoot(const std::string& path, int width, int y)
{
    std::vector<int> row;
    for (int x = 0; x < width; ++x)
        row.push_back(PixelAt(path, x, y).red);
    const int low = row.front();
    const int high = row.back();
    const int above = *std::max_element(row.begin(), row.end()) - high;
    const int below = low - *std::min_element(row.begin(), row.end());
    return 100.0 * std::max({above, below, 0}) / (high - low);
}

// A step from 25% to 75% grey reduced 4:1, off the pixel grid: light sharpening adds at most 5% of
// the step to the resize filter's own ringing, and sharpening does show. Stored as true colour, as
// photos are: the library resizes a palette picture with a softer filter.
TEST_F(ResizeFiltersTest, LightSharpeningAddsNoHalo)
{
    const std::string edge = Make("edge.png", {"-size", "1001x40", "xc:gray25", "-size", "999x40", "xc:gray75", "+append",
                                               "-define", "png:color-type=2"});
    record.newWidth = 500;
    record.newHeight = 500;
    const auto overshoot = [&](Sharpen strength) {
        options.sharpen = strength;
        const std::vector<std::string> written = Convert(edge);
        EXPECT_EQ(written.size(), 1u);
        const double value = written.empty() ? 100 : Overshoot(written[0], 500, 5);
        for (const std::string& file : written)
            std::filesystem::remove(file);
        return value;
    };
    const double plain = overshoot(Sharpen::Off);
    const double light = overshoot(Sharpen::Light);
    EXPECT_LE(light - plain, 5.0) << "plain " << plain << "%, light " << light << "%";
    EXPECT_GT(light, plain + 1);
    EXPECT_GT(overshoot(Sharpen::Medium), light);
    EXPECT_GT(overshoot(Sharpen::Strong), plain + 5);  // the measure does see a halo
}

}  // namespace
