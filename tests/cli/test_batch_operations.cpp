// The flags that cut, turn, fill and pad, as a script gives them: each reaches the conversion.
#include <filesystem>
#include <string>
#include <vector>

#include "kestrova_batch_test.h"
#include "support/test_images.h"

namespace {

// A pixel to look up in the output, counted from 0 at the top left, and the colour expected there.
struct Sample {
    int x, y;
    Rgb colour;
};

// The source is 40 x 20, red at the top turning blue at the bottom; the record fits 10 x 10.
TEST_F(KestrovaBatchTest, PictureOperationFlagsReachTheConversion)
{
    const Rgb kRed{255, 0, 0};
    const Rgb kBlue{0, 0, 255};
    const Rgb kLime{0, 255, 0};
    // Expected values follow from the 40 x 20 source: padded to 40 x 40 it fills rows 10 to 29, so
    // rows 11 and 28 lie just inside it. Cutting the lower 50% leaves 40 x 10, which fits as 10 x
    // 2.5, rounded to 3, and the quarter turn makes that 3 x 10 with the red edge at x = 2.
    const struct {
        std::vector<std::string> flags;
        const char* size;
        std::vector<Sample> samples;
    } cases[] = {
        {{"--fill", "40x4:south"}, "40x4", {{0, 0, kBlue}, {39, 3, kBlue}}},
        {{"--fill=40x4:north-east"}, "40x4", {{0, 0, kRed}, {39, 3, kRed}}},
        {{"--pad", "40x40:#00ff00"}, "40x40", {{0, 0, kLime}, {39, 39, kLime}, {20, 11, kRed}, {20, 28, kBlue}}},
        {{"--crop-margins", "0,0,50,0%", "--rotate", "90"}, "3x10", {{2, 0, kRed}, {2, 9, kRed}}},
        {{"--crop-ratio", "1:1:west", "--flip"}, "10x10", {{0, 0, kBlue}, {9, 9, kRed}}},
        {{"--turn-to-box", "--pad", "10x20:white", "--flop", "--filter", "point", "--sharpen", "light"},
         "10x20",
         {{0, 0, kRed}, {9, 19, kBlue}}},
    };
    // The saved record stays the same for all cases, so differing results come from the flags.
    const std::string settings = SaveRecord();
    const std::string source = Source("a.png");
    for (const auto& c : cases) {
        std::vector<std::string> args{"--settings", settings, "--quiet"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(source);
        const Outcome outcome = Run(args);
        const std::string name = Joined(c.flags);
        ASSERT_EQ(outcome.exitCode, 0) << name << outcome.err;
        EXPECT_EQ(SizeOf(Out("a.png")), c.size) << name;
        for (const Sample& sample : c.samples) {
            const Rgb seen = PixelAt(Out("a.png"), sample.x, sample.y);
            // The margin of 64 allows for samples beside the gradient's ends and for blending when
            // scaling.
            EXPECT_NEAR(seen.red, sample.colour.red, 64) << name << " at " << sample.x << "," << sample.y << " " << seen;
            EXPECT_NEAR(seen.green, sample.colour.green, 64) << name << " at " << sample.x << "," << sample.y;
            EXPECT_NEAR(seen.blue, sample.colour.blue, 64) << name << " at " << sample.x << "," << sample.y << " " << seen;
        }
        // Each case writes the same a.png; removing it keeps the next case from measuring this
        // one's picture.
        std::filesystem::remove(Out("a.png"));
    }
}

}  // namespace
