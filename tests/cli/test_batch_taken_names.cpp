#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "output_folder_test.h"
#include "core/imaging/imaging_bridge.h"
#include "support/test_images.h"
#include "support/worker_hooks.h"

namespace {

using TakenNamesTest = OutputFolderTest;

// A camera's folders dropped into one output folder: every photo is kept, under the first name
// neither the list plans nor the disk holds; three shares of the list name them as one run does.
TEST_F(TakenNamesTest, KeepBothConvertsEveryPhotoOfACameraTreeAndSharesNameThemAlike)
{
    const std::vector<std::string> files = WritePictures({
        {"2023/trip-a/IMG_0001.png", 40, 20}, {"2023/trip-b/IMG_0001.png", 20, 40}, {"2024/home/IMG_0001.png", 30, 30},
        {"2024/IMG_0001_1.png", 16, 8},       {"2024/home/IMG_0002.png", 8, 16},
    });
    const std::string settings = SaveRecord();
    const std::string list = List(files);
    const std::map<std::string, std::string> before = {{"IMG_0001_3.png", "old"}};

    FreshOutputs(before);
    const Outcome one = Run({"--settings", settings, "--overwrite", "keep-both", "--files-from", list});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.LastLine(), "Succeeds:5, Fails:0");
    const std::map<std::string, std::string> whole = Outputs();
    const std::map<std::string, std::string> sizes = {
        {"IMG_0001.png", "10x5"},   {"IMG_0001_1.png", "10x5"}, {"IMG_0001_2.png", "5x10"},
        {"IMG_0001_3.png", "old"},  {"IMG_0001_4.png", "10x10"}, {"IMG_0002.png", "5x10"},
    };
    std::map<std::string, std::string> shown;
    for (const auto& [name, pixels] : whole)
        shown[name] = pixels.substr(0, pixels.find(' '));
    EXPECT_EQ(shown, sizes);

    FreshOutputs(before);
    for (const std::string share : {"1/3", "2/3", "3/3"}) {
        const Outcome part = Run({"--settings", settings, "--taken-name", "keep-both", "--overwrite", "no",
                                  "--files-from", list, "--shard", share});
        EXPECT_EQ(part.exitCode, 0) << share << "\n" << part.err;
    }
    EXPECT_EQ(Outputs(), whole);
}

// The dry run names every file as the run then does: around the names the list plans and those
// the disk holds, without calling a held name "exists".
TEST_F(TakenNamesTest, TheDryRunOfKeepBothNamesEachFileAsTheRunDoes)
{
    const std::vector<std::string> files =
        WritePictures({{"a/IMG_0001.png", 40, 20}, {"b/IMG_0001.png", 20, 40}, {"c/IMG_0001.png", 30, 30}});
    const std::string settings = SaveRecord();
    const std::string list = List(files);
    FreshOutputs({{"IMG_0001.png", "old"}, {"IMG_0001_2.png", "old"}});
    const std::vector<std::string> args{"--settings", settings, "--overwrite", "keep-both", "--files-from", list};
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    const Outcome planned = Run(dry);
    EXPECT_EQ(planned.exitCode, 0) << planned.err;
    EXPECT_EQ(planned.out, files[0] + " -> " + Out("IMG_0001_3.png") + " (new)\n" + files[1] + " -> " +
                               Out("IMG_0001_1.png") + " (new)\n" + files[2] + " -> " + Out("IMG_0001_4.png") +
                               " (new)\nNew:3, Existing:0, Colliding:0\n");
    EXPECT_EQ(Outputs().size(), 2u);

    EXPECT_EQ(Run(args).exitCode, 0);
    std::map<std::string, std::string> shown;
    for (const auto& [name, pixels] : Outputs())
        shown[name] = pixels.substr(0, pixels.find(' '));
    const std::map<std::string, std::string> expected = {{"IMG_0001.png", "old"},    {"IMG_0001_1.png", "5x10"},
                                                         {"IMG_0001_2.png", "old"},  {"IMG_0001_3.png", "10x5"},
                                                         {"IMG_0001_4.png", "10x10"}};
    EXPECT_EQ(shown, expected);
}

// A re-run over outputs that are all there, with the answer to keep them given for the whole run,
// reads no source: a worker that crashes on each single-frame source is never reached, and a
// multi-frame source has only its header read for its frame names. It exits 0; the totals still
// count the kept files as not converted.
TEST_F(TakenNamesTest, ARerunKeepsEveryExistingOutputWithoutAWorkerReachingTheSource)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    record.askBeforeOverwrite = 1;
    const std::string a = Source("a.png");
    const std::string b = Source("b.png");
    const std::string anim = dir.Path("in/anim.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "xc:red", "xc:green", "xc:blue", anim}));
    const std::string settings = SaveRecord();
    const std::string list = List({a, anim, b});
    const Outcome first = Run({"--settings", settings, "--files-from", list});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::map<std::string, std::string> converted = Outputs();
    ASSERT_EQ(converted.size(), 5u);

    extraEnvironment = {{"KESTROVA_WORKER_TEST_HOOK", "crash:a.png,crash:b.png"}};
    for (const std::vector<std::string>& keeping : {std::vector<std::string>{"--overwrite", "no"},
                                                   std::vector<std::string>{"--taken-name", "keep-old"}}) {
        SCOPED_TRACE(keeping.front());
        std::vector<std::string> args = keeping;
        args.insert(args.end(), {"--settings", settings, "--files-from", list});
        const Outcome again = Run(args);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(again.LastLine(), "Succeeds:0, Fails:3");
        for (const auto& [source, kept] : {std::pair{a, Out("a.png")}, std::pair{anim, Out("anim-0.png")},
                                           std::pair{b, Out("b.png")}})
            EXPECT_NE(again.err.find("kestrova-batch: not converted: " + source +
                                     ": an existing file was kept (kept " + kept + ")\n"),
                      std::string::npos)
                << again.err;
        EXPECT_EQ(Outputs(), converted);
    }
    // The hooks do bite where a source is read.
    const Outcome replacing = Run({"--overwrite", "yes", "--settings", settings, "--files-from", list});
    EXPECT_EQ(replacing.exitCode, 1);
    EXPECT_EQ(replacing.LastLine(), "Succeeds:1, Fails:2");
}

}  // namespace
