// Several outputs of every source from one run: their names through the plan, the claims, the
// overwrite rules and the shares, on real conversions.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/record/variant.h"
#include "output_folder_test.h"
#include "support/test_images.h"
#include "support/worker_hooks.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kThreeVariants = {"--variant", "30x30,suffix=_30", "--variant", "16,suffix=_16",
                                                 "--variant", "8x8,mode=fill,format=webp,folder=thumbs"};

class VariantsTest : public OutputFolderTest {
protected:
    void SetUp() override
    {
        OutputFolderTest::SetUp();
        settings = SaveRecord();
        a = Source("a.png");
        b = dir.Path("in/b.png");
        ASSERT_TRUE(WriteTestImage(b, 20, 40));
    }

    // The sizes alone, as "WxH".
    std::map<std::string, std::string> Sizes() const
    {
        std::map<std::string, std::string> sizes;
        for (const auto& [name, pixels] : Outputs())
            sizes[name] = pixels.substr(0, pixels.find(' '));
        return sizes;
    }

    Outcome RunVariants(std::vector<std::string> flags, const std::vector<std::string>& sources)
    {
        std::vector<std::string> args = {"--settings", settings};
        args.insert(args.end(), kThreeVariants.begin(), kThreeVariants.end());
        args.insert(args.end(), flags.begin(), flags.end());
        args.insert(args.end(), sources.begin(), sources.end());
        return Run(args);
    }

    std::string settings;
    std::string a;
    std::string b;
};

const std::map<std::string, std::string> kThreeEach = {
    {"a_30.png", "30x15"}, {"a_16.png", "16x8"}, {"thumbs/a.webp", "8x8"},
    {"b_30.png", "15x30"}, {"b_16.png", "8x16"}, {"thumbs/b.webp", "8x8"},
};

// Each source gives its three variants, each its own size, box and format under its own name, the
// thumbnails' folder made on the way; the totals count sources and the finished event names every
// file written. Three shares of the list write what one run writes, keep-both names included.
TEST_F(VariantsTest, ThreeVariantsOfEachSourceUnderTheirNamesAndThreeSharesAsOneRun)
{
    const std::string list = List({a, b, Source("c.png"), Source("d.png"), Source("e.png")});
    const Outcome one = RunVariants({"--progress", "jsonl", "--files-from", list}, {});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find("\"written\":[\"" + Out("a_30.png") + "\",\"" + Out("a_16.png") + "\",\"" +
                           Out("thumbs/a.webp") + "\"]"),
              std::string::npos)
        << one.out;
    EXPECT_NE(one.out.find("{\"event\":\"totals\",\"converted\":5,\"failed\":0,"), std::string::npos) << one.out;
    std::map<std::string, std::string> expected = kThreeEach;
    for (const char* name : {"c", "d", "e"})
        expected.insert({{name + std::string("_30.png"), "30x15"}, {name + std::string("_16.png"), "16x8"},
                         {"thumbs/" + std::string(name) + ".webp", "8x8"}});
    EXPECT_EQ(Sizes(), expected);

    const std::map<std::string, std::string> before = {{"thumbs/c.webp", "old"}};
    FreshOutputs(before);
    ASSERT_EQ(RunVariants({"--taken-name", "keep-both", "--files-from", list}, {}).exitCode, 0);
    const std::map<std::string, std::string> whole = Outputs();
    EXPECT_EQ(whole.at("thumbs/c.webp"), "old");
    EXPECT_EQ(whole.at("c_30_1.png").substr(0, 5), "30x15");
    EXPECT_EQ(whole.size(), 16u);
    FreshOutputs(before);
    for (const std::string share : {"1/3", "2/3", "3/3"}) {
        const Outcome part = RunVariants({"--taken-name", "keep-both", "--files-from", list, "--shard", share}, {});
        EXPECT_EQ(part.exitCode, 0) << share << "\n" << part.err;
    }
    EXPECT_EQ(Outputs(), whole);

    // The check names what is missing, a variant's sub-folder included; the shares run again make
    // it under the name it had, and nothing else.
    fs::remove(Out("thumbs/c_1.webp"));
    const Outcome check = RunVariants({"--taken-name", "keep-both", "--files-from", list, "--check"}, {});
    EXPECT_NE(check.out.find("missing " + Out("thumbs/c_1.webp") + " (list position 3: "), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("Present:14, Missing:1\n"), std::string::npos) << check.out;
    for (const std::string share : {"1/3", "2/3", "3/3"})
        EXPECT_EQ(RunVariants({"--taken-name", "keep-both", "--files-from", list, "--shard", share}, {}).exitCode, 0);
    EXPECT_EQ(Outputs(), whole);
}

// A source's outputs are settled together: an answer that keeps an existing one keeps each that is
// there and writes the others, yes replaces them all, and keep-both numbers them all alike.
TEST_F(VariantsTest, TheOverwriteRulesSettleTheVariantsOfASourceTogether)
{
    ASSERT_EQ(RunVariants({}, {a, b}).exitCode, 0);
    std::map<std::string, std::string> converted = Outputs();
    ASSERT_EQ(converted.size(), 6u);

    record.askBeforeOverwrite = 1;  // the settings ask, so that --overwrite no is an answer
    SaveRecord();
    for (const std::vector<std::string>& keeping : {std::vector<std::string>{"--taken-name", "keep-old"},
                                                   std::vector<std::string>{"--overwrite", "no"}}) {
        SCOPED_TRACE(keeping.front());
        FreshOutputs({{"a_16.png", "old"}, {"thumbs/b.webp", "old"}});
        const Outcome kept = RunVariants(keeping, {a, b});
        EXPECT_EQ(kept.exitCode, 0) << kept.err;
        EXPECT_EQ(kept.LastLine(), "Succeeds:2, Fails:0");
        std::map<std::string, std::string> expected = converted;
        expected["a_16.png"] = "old";
        expected["thumbs/b.webp"] = "old";
        EXPECT_EQ(Outputs(), expected);
    }
    const Outcome again = RunVariants({"--taken-name", "keep-old", "--progress", "jsonl"}, {a});
    EXPECT_NE(again.out.find("\"outcome\":\"skipped\",\"reason\":\"an existing file was kept\",\"written\":[],"
                             "\"kept\":\"" + Out("a_30.png") + "\""),
              std::string::npos)
        << again.out;

    const Outcome replaced = RunVariants({"--overwrite", "yes"}, {a, b});
    EXPECT_EQ(replaced.LastLine(), "Succeeds:2, Fails:0") << replaced.err;
    EXPECT_EQ(Outputs(), converted);

    const Outcome both = RunVariants({"--taken-name", "keep-both"}, {a, b});
    EXPECT_EQ(both.LastLine(), "Succeeds:2, Fails:0") << both.err;
    for (const auto& [name, size] : std::map<std::string, std::string>{
             {"a_30_1.png", "30x15"}, {"a_16_1.png", "16x8"}, {"thumbs/a_1.webp", "8x8"}, {"b_16_1.png", "8x16"}})
        EXPECT_EQ(Sizes()[name], size) << name;
    EXPECT_EQ(Outputs().size(), 12u);
}

// A re-run that keeps existing outputs reads no source whose variants are all there: a worker
// that crashes on it is never reached. A source with one variant missing is read.
TEST_F(VariantsTest, ARerunOverEveryVariantReadsNoSource)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const std::string list = List({a, b});
    ASSERT_EQ(RunVariants({"--files-from", list}, {}).exitCode, 0);
    const std::map<std::string, std::string> converted = Outputs();
    extraEnvironment = {{"KESTROVA_WORKER_TEST_HOOK", "crash:a.png,crash:b.png"}};
    const Outcome kept = RunVariants({"--taken-name", "keep-old", "--files-from", list}, {});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.LastLine(), "Succeeds:0, Fails:2");
    EXPECT_EQ(Outputs(), converted);

    fs::remove(Out("thumbs/b.webp"));
    const Outcome read = RunVariants({"--taken-name", "keep-old", "--files-from", list}, {});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.LastLine(), "Succeeds:0, Fails:2");
    EXPECT_EQ(NotConvertedLines(read.err).size(), 2u);
    EXPECT_NE(read.err.find("not converted: " + b), std::string::npos) << read.err;
}

// A variant's name is an output like any other: one that another source's output takes fails the
// later file, or with keep-both moves all of that file's outputs to one free number; two variants
// that name one file fail it before anything is written.
TEST_F(VariantsTest, AVariantsNameClashesWithOtherOutputsAsAnyOutputDoes)
{
    const std::string a16 = Source("a_16.png");
    const std::vector<std::string> twoVariants = {"--settings", settings, "--variant", "30x30", "--variant",
                                                  "16,suffix=_16", "--files-from", List({a, a16})};
    const Outcome clash = Run(twoVariants);
    EXPECT_EQ(clash.LastLine(), "Succeeds:1, Fails:1");
    EXPECT_NE(clash.err.find(a16 + ": " + Out("a_16.png") + " is also the output of " + a), std::string::npos)
        << clash.err;
    EXPECT_EQ(Sizes(), (std::map<std::string, std::string>{{"a.png", "30x15"}, {"a_16.png", "16x8"}}));

    FreshOutputs();
    std::vector<std::string> beside = twoVariants;
    beside.insert(beside.begin(), {"--taken-name", "keep-both"});
    const Outcome both = Run(beside);
    EXPECT_EQ(both.LastLine(), "Succeeds:2, Fails:0") << both.err;
    EXPECT_EQ(Sizes(), (std::map<std::string, std::string>{
                           {"a.png", "30x15"}, {"a_16.png", "16x8"}, {"a_16_1.png", "30x15"}, {"a_16_16_1.png", "16x8"}}));

    FreshOutputs();
    const Outcome same = Run({"--settings", settings, "--variant", "30x30", "--variant", "16", a});
    EXPECT_EQ(same.LastLine(), "Succeeds:0, Fails:1");
    EXPECT_NE(same.err.find("not converted: " + a + ": " + Out("a.png") + " is also the output of " + a),
              std::string::npos)
        << same.err;
    EXPECT_TRUE(Outputs().empty());
}

// The dry run names every variant's output with its state, and the sub-folder it would make, as
// the run would name them.
TEST_F(VariantsTest, TheDryRunNamesEveryVariantsOutput)
{
    ASSERT_TRUE(WriteFileBytes(Out("a_16.png"), "old"));
    const Outcome dry = RunVariants({"--dry-run"}, {a});
    EXPECT_EQ(dry.out, "would create " + Out("thumbs") + "\n" + a + " -> " + Out("a_30.png") + " (new), " +
                           Out("a_16.png") + " (exists), " + Out("thumbs/a.webp") + " (new)\n" +
                           "New:2, Existing:1, Colliding:0\n");
    EXPECT_FALSE(fs::exists(Out("thumbs")));

    // Keeping both, one name taken on disk moves every output of the source to the same number.
    const Outcome both = RunVariants({"--dry-run", "--taken-name", "keep-both"}, {a});
    EXPECT_NE(both.out.find(a + " -> " + Out("a_30_1.png") + " (new), " + Out("a_16_1.png") + " (new), " +
                            Out("thumbs/a_1.webp") + " (new)\n"),
              std::string::npos)
        << both.out;
}

// --variant adds to one list, --no-variants empties it, the list shows as it is stored, and what
// the syntax refuses is refused naming the flag.
TEST_F(VariantsTest, VariantFlagsMakeOneListAndRefuseWhatTheSyntaxDoesNot)
{
    const Outcome shown = Run({"--show-settings", "--variant", "50%,format=jpg,quality=80", "--variant",
                               "200x100,mode=pad,suffix=-s,folder=small/web"});
    EXPECT_NE(shown.out.find("\noptions.variants = 50%,format=jpg,quality=80;200x100,mode=pad,suffix=-s,"
                             "folder=small/web\n"),
              std::string::npos)
        << shown.out;
    const Outcome emptied = Run({"--show-settings", "--variant", "50%", "--no-variants", "--variant", "64"});
    EXPECT_NE(emptied.out.find("\noptions.variants = 64\n"), std::string::npos) << emptied.out;

    for (const char* bad : {"", "0", "30x", "x30", "50%,64", "mode=stretch", "format=xyz", "quality=80",
                            "format=jpg,quality=101", "suffix=a/b", "folder=/abs", "folder=../up", "folder=a//b",
                            "suffix=", "colour=red"}) {
        const Outcome refused = Run({"--show-settings", "--variant", bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_NE(refused.err.find("--variant \"" + std::string(bad) + "\""), std::string::npos) << refused.err;
    }
    std::vector<std::string> many = {"--show-settings"};
    for (std::size_t i = 0; i <= kMostVariants; ++i)
        many.insert(many.end(), {"--variant", std::to_string(10 + i)});
    const Outcome tooMany = Run(many);
    EXPECT_EQ(tooMany.exitCode, 2);
    EXPECT_NE(tooMany.err.find("--variant: at most 16 variants"), std::string::npos) << tooMany.err;
}

}  // namespace
