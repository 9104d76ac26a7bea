// kestrova-batch --shard run again, and --check: what the shares record beside their outputs.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "output_folder_test.h"
#include "support/test_images.h"

namespace {

class ShareRerunsTest : public OutputFolderTest {
protected:
    void SetUp() override
    {
        OutputFolderTest::SetUp();
        record.askBeforeOverwrite = 1;
        settings = SaveRecord();
        a = Source("a.png");
        anim = dir.Path("in/anim.gif");
        ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "xc:red", "xc:blue", anim}));
        c = Source("c.png");
    }

    // Share `share` of the list, with `options`.
    Outcome Share(const std::string& share, const std::vector<std::string>& options, const std::string& list)
    {
        std::vector<std::string> args{"--settings", settings, "--files-from", list, "--shard", share};
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }

    Outcome Check(const std::vector<std::string>& options, const std::string& list)
    {
        std::vector<std::string> args{"--check", "--settings", settings, "--files-from", list};
        args.insert(args.end(), options.begin(), options.end());
        return Run(args);
    }

    std::string settings;
    std::string a;
    std::string anim;
    std::string c;
};

// A share can be run again at any time: it converts what is missing, a multi-frame result it left
// in part included, and keeps what it left (exit 0), under names decided at commit too: keep-both
// names do not move on to NAME_2, and no frame gets a second set of names.
TEST_F(ShareRerunsTest, ARerunOfAShareConvertsWhatIsMissingAndKeepsWhatIsThere)
{
    const std::string list = List({a, dir.Path("in/missing.png"), anim, c});
    struct Case {
        const char* overwrite;
        std::vector<std::string> removed;  // of share 1's outputs
        const char* again;                 // the totals of share 1 run again
    };
    for (const Case& test : {Case{"keep-both", {"a_1.png", "anim-1.png"}, "Succeeds:2, Fails:0"},
                             Case{"no", {"anim-1.png"}, "Succeeds:1, Fails:1"}}) {
        SCOPED_TRACE(test.overwrite);
        FreshOutputs({{"a.png", "old"}});
        const std::vector<std::string> options{"--overwrite", test.overwrite};
        EXPECT_EQ(Share("1/2", options, list).exitCode, 0);
        EXPECT_EQ(Share("2/2", options, list).exitCode, 1);
        const std::map<std::string, std::string> whole = Outputs();
        EXPECT_EQ(whole.size(), test.overwrite == std::string("no") ? 4u : 5u);
        EXPECT_TRUE(whole.contains("anim-0.png") && whole.contains("anim-1.png"));

        for (const std::string& name : test.removed)
            std::filesystem::remove(Out(name));
        const Outcome again = Share("1/2", options, list);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(again.LastLine(), test.again);
        EXPECT_EQ(Outputs(), whole);

        const Outcome onceMore = Share("1/2", options, list);
        EXPECT_EQ(onceMore.exitCode, 0) << onceMore.err;
        EXPECT_EQ(onceMore.LastLine(), "Succeeds:0, Fails:2");
        EXPECT_EQ(Outputs(), whole);
    }
}

// A share that cannot record what it left (here a folder is in the way of its record) still
// converts, and says that a run of it again would convert those files again.
TEST_F(ShareRerunsTest, AShareThatCannotRecordWhatItLeftSaysSo)
{
    std::filesystem::create_directory(Out(".kestrova-share-1-of-1.manifest"));
    const Outcome share = Share("1/1", {"--overwrite", "no"}, List({a}));
    EXPECT_EQ(share.exitCode, 0);
    EXPECT_EQ(share.err, "kestrova-batch: warning: what this share put in " + Out() +
                             " could not be recorded there; run again, the share converts it again\n");
    EXPECT_TRUE(std::filesystem::exists(Out("a.png")));
}

// A numbered frame of one share's file can have the name another share's file plans: whichever
// share comes second finds the other's file there and fails, naming it, instead of keeping or
// replacing it as its own; the first share's file is left as it was.
TEST_F(ShareRerunsTest, AShareNeverTakesAFileAnotherShareLeft)
{
    const std::string frameNamed = dir.Path("in/anim-1.png");
    ASSERT_TRUE(WriteTestImage(frameNamed, 30, 30));
    const std::string list = List({anim, frameNamed});
    struct Case {
        const char* first;
        const char* second;
        const char* overwrite;
        std::string failed;  // the second share's file
        std::string other;   // the first share's file that left anim-1.png
    };
    const Case cases[] = {
        {"2/2", "1/2", "no", anim, frameNamed},
        {"2/2", "1/2", "yes", anim, frameNamed},
        {"1/2", "2/2", "no", frameNamed, anim},
        {"1/2", "2/2", "yes", frameNamed, anim},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.first) + " then " + test.second + ", --overwrite " + test.overwrite);
        FreshOutputs({});
        const std::vector<std::string> options{"--overwrite", test.overwrite};
        ASSERT_EQ(Share(test.first, options, list).exitCode, 0);
        const std::map<std::string, std::string> left = Outputs();
        const Outcome second = Share(test.second, options, list);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.err, "kestrova-batch: not converted: " + test.failed + ": " + Out("anim-1.png") +
                                  " is the output of " + test.other + ", left by another share of this run\n");
        EXPECT_EQ(Outputs(), left);
    }
}

// --check names every planned output that is not there and exits 0 only when none is missing.
// Names decided at commit come from the shares' records, which sit beside the outputs in every
// folder a share writes into; a file the plan itself fails is named on stderr and is not missing.
TEST_F(ShareRerunsTest, TheCheckNamesEveryPlannedOutputThatIsMissing)
{
    std::filesystem::create_directory(dir.Path("in/sub"));
    const std::string b = dir.Path("in/sub/b.png");
    ASSERT_TRUE(WriteTestImage(b, 20, 40));
    const std::string missing = dir.Path("in/missing.png");
    const std::string list = List({a, anim, missing, b, c, c});
    struct Case {
        std::vector<std::string> placement;
        std::string folder;   // where the outputs of the files in in/ go
        std::string bFolder;  // where b's goes
    };
    const Case cases[] = {
        {{"--no-keep-structure"}, Out(), Out()},
        {{"--keep-structure", "--root", dir.Path("in")}, Out(), Out("sub")},
        {{"--beside-in", "web"}, dir.Path("in/web"), dir.Path("in/sub/web")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.placement.front());
        FreshOutputs({});
        std::filesystem::create_directories(test.folder);
        ASSERT_TRUE(WriteFileBytes(test.folder + "/a.png", "old"));
        const auto output = [&test](const std::string& name) { return test.folder + "/" + name; };
        std::vector<std::string> options = test.placement;
        options.insert(options.end(), {"--overwrite", "keep-both"});
        for (const std::string share : {"1/3", "2/3", "3/3"})
            Share(share, options, list);
        const std::string missingLine = "missing " + output("missing.png") + " (list position 3: " + missing + ")\n";
        const Outcome complete = Check(options, list);
        EXPECT_EQ(complete.exitCode, 1);
        EXPECT_EQ(complete.out, missingLine + "Present:6, Missing:1\n");
        EXPECT_EQ(complete.err, "");

        // a's output is a_1.png, as a.png was taken: the plan alone would take a.png for it.
        for (const std::string& name : {output("a_1.png"), output("anim-0.png"), test.bFolder + "/b.png"})
            std::filesystem::remove(name);
        const Outcome incomplete = Check(options, list);
        EXPECT_EQ(incomplete.exitCode, 1);
        EXPECT_EQ(incomplete.out, "missing " + output("a_1.png") + " (list position 1: " + a + ")\nmissing " +
                                      output("anim-0.png") + " (list position 2: " + anim + ")\n" + missingLine +
                                      "missing " + test.bFolder + "/b.png (list position 4: " + b +
                                      ")\nPresent:3, Missing:4\n");
        options.insert(options.end(), {"--shard", "2/3"});
        const Outcome share = Check(options, list);
        EXPECT_EQ(share.out, "missing " + output("anim-0.png") + " (list position 2: " + anim + ")\nPresent:2, Missing:1\n");

        options.resize(options.size() - 2);
        for (const std::string share : {"1/3", "2/3", "3/3"})
            Share(share, options, list);
        EXPECT_EQ(Check(options, list).out, missingLine + "Present:6, Missing:1\n");
        EXPECT_TRUE(std::filesystem::exists(test.bFolder + "/.kestrova-share-1-of-3.manifest"));
    }

    // Without keep-both names a name given twice is the first one's output; nothing needs records.
    FreshOutputs({});
    const Outcome twice = Check({"--overwrite", "no"}, List({c, c}));
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_EQ(twice.out, "missing " + Out("c.png") + " (list position 1: " + c + ")\nPresent:0, Missing:1\n");
    EXPECT_EQ(twice.err, "kestrova-batch: no output planned: " + c + ": " + Out("c.png") + " is also the output of " +
                             c + ", earlier in this run\n");
    Run({"--settings", settings, "--files-from", dir.Path("list"), "--overwrite", "no"});
    EXPECT_EQ(Check({"--overwrite", "no"}, dir.Path("list")).exitCode, 0);
}

// A share's dry run reads the headers of its own files only, as its run does: another share's
// multi-frame source claims nothing but its planned name, so no clash with its frames is shown
// that the share's run would not meet, and the source is not read (its access time stays).
TEST_F(ShareRerunsTest, AShareDryRunReadsOnlyItsOwnSharesHeaders)
{
    const std::string frameNamed = dir.Path("in/anim-1.png");
    ASSERT_TRUE(WriteTestImage(frameNamed, 30, 30));
    const std::string list = List({anim, frameNamed, c});
    const auto accessed = [](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_atim.tv_sec;
    };
    // Read before it was last changed: the next read notes its time even where reads are noted
    // only now and then (relatime).
    const std::array<timespec, 2> readLongAgo{timespec{1, 0}, timespec{0, UTIME_OMIT}};
    for (const std::string& source : {anim, frameNamed, c})
        ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), readLongAgo.data(), 0), 0);

    const Outcome dry = Run({"--dry-run", "--settings", settings, "--files-from", list, "--shard", "2/2"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, frameNamed + " -> " + Out("anim-1.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    if (accessed(frameNamed) == 1)
        GTEST_SKIP() << "this file system does not note when a file is read";
    EXPECT_EQ(accessed(anim), 1);
    EXPECT_EQ(accessed(c), 1);
}

}  // namespace
