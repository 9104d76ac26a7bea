// The resize filter and the sharpening after it, through real conversions: what each does to an
// edge.

#include <algorithm>
#include <vector>

#include "convert_fixture.h"

namespace {

class ResizeFiltersTest : public ConvertFixture {
protected:
    // The red samples of row `y`, columns `from` to `to` (excluded), of the one output of `source`
    // converted under the fixture's record and options; the output is removed again.
    std::vector<int> ConvertedRow(const std::string& source, int y, int from, int to)
    {
        const std::vector<std::string> written = Convert(source);
        EXPECT_EQ(written.size(), 1u);
        std::vector<int> row;
        for (int x = from; x < to && !written.empty(); ++x)
            row.push_back(PixelAt(written[0], x, y).red);
        for (const std::string& file : written)
            std::filesystem::remove(file);
        return row;
    }
};

// Pixel art enlarged with the point filter keeps its hard edges; the library's own filter blends
// them.
TEST_F(ResizeFiltersTest, PointFilterKeepsHardEdges)
{
    const std::string art =
        Make("art.png", {"-size", "2x2", "xc:black", "-fill", "white", "-draw", "point 1,0", "-draw", "point 0,1"});
    record.newWidth = 32;
    record.newHeight = 32;
    record.noEnlarge = 0;
    options.filter = ScalingFilter::Point;
    const std::vector<int> point = ConvertedRow(art, 3, 12, 20);  // across the edge of the first two squares
    ASSERT_FALSE(point.empty());
    for (int value : point)
        EXPECT_TRUE(value == 0 || value == 255) << value;
    EXPECT_NE(point.front(), point.back());
    options.filter = ScalingFilter::Default;
    const std::vector<int> blended = ConvertedRow(art, 3, 12, 20);
    EXPECT_TRUE(std::any_of(blended.begin(), blended.end(), [](int v) { return v > 10 && v < 245; }));
}

// How far a row across a grey step passes its two levels (the row's ends), in percent of the step.
double Overshoot(const std::vector<int>& row)
{
    if (row.size() < 2 || row.back() <= row.front())
        return 100;
    const int above = *std::max_element(row.begin(), row.end()) - row.back();
    const int below = row.front() - *std::min_element(row.begin(), row.end());
    return 100.0 * std::max({above, below, 0}) / (row.back() - row.front());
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
        return Overshoot(ConvertedRow(edge, 5, 0, 500));
    };
    const double plain = overshoot(Sharpen::Off);
    const double light = overshoot(Sharpen::Light);
    EXPECT_LE(light - plain, 5.0) << "plain " << plain << "%, light " << light << "%";
    EXPECT_GT(light, plain + 1);
    EXPECT_GT(overshoot(Sharpen::Medium), light);
    EXPECT_GT(overshoot(Sharpen::Strong), plain + 5);  // the measure does see a halo
}

}  // namespace
