// kestrova-batch --dry-run: the names a run would write, and nothing written.
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "batch_flags_test.h"
#include "core/decoding/picture_limits.h"
#include "core/imaging/imaging_bridge.h"
#include "core/record/project_config.h"
#include "support/test_images.h"

namespace {

// Two sources that map to one name and an output that exists: every name is reported with its
// state, the run's own reason names the file it would refuse, and nothing is written anywhere.
TEST_F(BatchFlagsTest, ADryRunReportsExistingAndCollidingNamesAndWritesNothing)
{
    FreshSources();
    ASSERT_TRUE(WriteTestImage(dir.Path("in/a.png"), 30, 30));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/frames.gif"), 8, 8, "xc:red"));
    ASSERT_TRUE(RunConvertCommand({"convert", dir.Path("in/frames.gif"), "xc:blue", dir.Path("in/frames.gif")}));
    ASSERT_TRUE(WriteFileBytes(Out("b_K.png"), "an earlier output"));
    const std::string settings = SaveRecord();
    const std::vector<std::string> before = Listing();

    Outcome outcome = Run({"--settings", settings, "--dry-run", dir.Path("in")});
    EXPECT_EQ(outcome.exitCode, 1);
    const std::string in = dir.Path("in/");
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + Out("a_K.png") + " (also written by " + in + "a.png)\n" +
                               in + "a.png -> " + Out("a_K.png") + " (also written by " + in + "a.jpg)\n" +
                               in + "b.jpg -> " + Out("b_K.png") + " (exists)\n" +
                               in + "frames.gif -> " + Out("frames_K-0.png") + " (new), " + Out("frames_K-1.png") + " (new)\n" +
                               "New:2, Existing:1, Colliding:2\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: would not convert: " + in + "a.png: " + Out("a_K.png") +
                               " is also the output of " + in + "a.jpg, earlier in this run\n");
    EXPECT_EQ(Listing(), before);

    // A name that is another source of the run collides too; a missing output folder is only
    // announced; all new names end with 0.
    ASSERT_TRUE(WriteTestImage(in + "X1.png", 8, 8));
    const std::vector<std::string> withX1 = Listing();
    outcome = Run({"--settings", settings, "--dry-run", "--beside", "--rename", "x#", in + "a.jpg", in + "X1.png"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + in + "X1.png (a source of this run)\n" + in + "X1.png -> " + in +
                               "X2.png (new)\nNew:1, Existing:0, Colliding:1\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: would not convert: " + in + "a.jpg: " + in +
                               "X1.png is a source of this run still to be read\n");
    outcome = Run({"--settings", settings, "--dry-run", "-o", "new/deeper", in + "a.jpg"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "would create " + dir.Path("new/deeper") + "\n" + in + "a.jpg -> " +
                               dir.Path("new/deeper/a_K.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    EXPECT_EQ(Listing(), withX1);

    // A given path the run could not convert makes the dry run end with 1 as the run would.
    outcome = Run({"--settings", settings, "--dry-run", in + "a.jpg", in + "missing.png"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + Out("a_K.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: not converted: " + in + "missing.png: no such file\n");
}

// A factor no picture can take, from a settings file or the flag, is refused before the run and
// before a dry run, naming it. One that only some pictures cannot take fails those alone, with the
// size and the limit, and the dry run says so beforehand and ends with 1.
TEST_F(KestrovaBatchTest, ScaleFactorsBeyondTheLimitsAreNamedBeforeAnythingIsWritten)
{
    const std::string a = Source("a.png");
    const std::string side = std::to_string(ConversionPictureLimits().width);
    const auto tooLarge = [&](const std::string& factor) {
        return "Scale factor \"" + factor + "\" is too large: even a picture of 1 pixel would be more than " + side +
               " pixels a side.\n";
    };
    record.resizeMode = Percentage;
    const struct {
        float stored;
        std::vector<std::string> flags;
        std::string err;
    } refused[] = {
        {std::numeric_limits<float>::infinity(), {}, "Scale factor \"inf\" is not a number that a picture can be resized by.\n"},
        {1e30f, {}, tooLarge("1e+30")},
        {0.5f, {"--scale", "99999"}, tooLarge("99999")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.err);
        record.scale = c.stored;
        for (const bool dryRun : {false, true}) {
            std::vector<std::string> args{"--settings", SaveRecord()};
            args.insert(args.end(), c.flags.begin(), c.flags.end());
            if (dryRun)
                args.push_back("--dry-run");
            args.push_back(a);
            const Outcome outcome = Run(args);
            EXPECT_EQ(outcome.exitCode, 2);
            EXPECT_EQ(outcome.err, c.err);
            EXPECT_EQ(outcome.out, "");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(Out()));

    record.scale = 2000;
    const std::string reason = a + ": the resized picture would be 80000 px wide, over the allowed " + side + " px\n";
    Outcome outcome = Run({"--settings", SaveRecord(), "--dry-run", a});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, a + " -> " + Out("a.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: would not convert: " + reason);
    outcome = Run({"--settings", SaveRecord(), "--quiet", a});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:1\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: not converted: " + reason);
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

}  // namespace
