// kestrova-batch runs and what they write: names, formats, folders, answers to overwriting, and
// files that cannot be converted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrova_batch_test.h"
#include "core/resources/string_table.h"
#include "support/test_images.h"

namespace {

TEST_F(KestrovaBatchTest, ConvertsWithASettingsFileAndReportsTotals)
{
    record.rename = 1;
    SetFieldText(record.renamePattern, "IMG_##");
    const std::string settings = SaveRecord();
    const std::string a = Source("a.jpg");
    const std::string b = Source("b[1].gif");
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/broken.png"), "not an image"));

    Outcome outcome = Run({"--settings", settings, a, b});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.LastLine(), "Succeeds:2, Fails:0") << outcome.out;
    EXPECT_EQ(Width(Out("IMG_01.png")), 10);
    EXPECT_EQ(Width(Out("IMG_02.png")), 10);

    // A given file that is no picture never joins the run, as in the desktop list, but counts as
    // failed; --quiet leaves only the totals on stdout, and the file is still named on stderr.
    outcome = Run({"--settings=" + settings, "--quiet", dir.Path("in/broken.png"), a});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "Succeeds:1, Fails:1\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: not converted: " + dir.Path("in/broken.png") + ": improper image header `" +
                               dir.Path("in/broken.png") + "'\n");

    // A file that loads but cannot be written counts as failed: exit 1, and it says why.
    record.rename = 0;
    record.askBeforeOverwrite = 0;
    std::filesystem::create_directory(Out("a.png"));
    outcome = Run({"--settings", SaveRecord(), "--quiet", a});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:1\n");
    EXPECT_EQ(outcome.err,
              "kestrova-batch: not converted: " + a + ": the result could not be put in place of " + Out("a.png") + "\n");
}

TEST_F(KestrovaBatchTest, ARelativeOutputFolderIsMadeBesideTheFirstFile)
{
    SetFieldText(record.outputFolder, "small/ones");
    const std::string a = Source("a.png");
    const Outcome outcome = Run({"--settings", SaveRecord(), a});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "kestrova-batch: creating output folder \"" + dir.Path("in/small/ones") + "\"\n");
    EXPECT_EQ(Width(dir.Path("in/small/ones/a.png")), 10);
}

TEST_F(KestrovaBatchTest, OverwriteAnswersComeFromTheOptionOrTheTerminal)
{
    record.askBeforeOverwrite = 1;
    const std::string settings = SaveRecord();
    const std::vector<std::string> sources = {Source("a.png"), Source("b.png"), Source("c.png")};
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::vector<bool> replaced;
        int reached;  // files the run got to before a Cancel stopped it
        int exitCode;  // 0 also when every file kept was kept by an answer for the whole run
    };
    const Case cases[] = {
        {{"--overwrite", "yes"}, "", {true, true, true}, 3, 0},
        {{"--overwrite", "no"}, "", {false, false, false}, 3, 0},
        {{}, "", {false, false, false}, 3, 0},  // not a terminal: no
        {{"--taken-name", "keep-old"}, "", {false, false, false}, 3, 0},
        {{"--overwrite", "ask"}, "n\nmaybe\ne\n", {false, true, true}, 3, 1},
        {{"--overwrite", "ask"}, "y\no\n", {true, false, false}, 3, 0},
        {{"--overwrite", "ask"}, "y\nc\n", {true, false, false}, 2, 1},
        {{"--overwrite", "ask"}, "", {false, false, false}, 1, 1},  // input ends: Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(WriteFileBytes(Out(name), "old"));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--settings", settings});
        args.insert(args.end(), sources.begin(), sources.end());
        const Outcome outcome = Run(args, c.input);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        const char* names[] = {"a.png", "b.png", "c.png"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadFileBytes(Out(names[i])) != "old", c.replaced[i]) << names[i];
        const bool asked = outcome.err.find("The file already exists, overwrite?") != std::string::npos;
        const bool askMode = c.options == std::vector<std::string>{"--overwrite", "ask"};
        EXPECT_EQ(asked, askMode);
        // Every file kept is named, with the output that was kept.
        for (int i = 0; i < 3; ++i) {
            const std::string line = "kestrova-batch: not converted: " + sources[i] +
                                     ": an existing file was kept (kept " + Out(names[i]) + ")\n";
            EXPECT_EQ(outcome.err.find(line) != std::string::npos, !c.replaced[i] && i < c.reached)
                << names[i] << "\n" << outcome.err;
            // The files after a Cancel are named as not started.
            EXPECT_EQ(outcome.err.find("kestrova-batch: not started: " + sources[i] + "\n") != std::string::npos,
                      i >= c.reached)
                << names[i] << "\n" << outcome.err;
        }
    }
}

// WebP and AVIF outputs get their formats and extensions. A saved file holds the real format in
// its options block after a record naming JPEG's row, so a later run converts to it, and a reader
// of the record alone to JPEG.
TEST_F(KestrovaBatchTest, WebpAndAvifOutputsComeFromTheFlagAndFromASavedFile)
{
    const std::string a = Source("a.png");
    const std::string base = SaveRecord();
    const struct {
        std::string format;
        std::size_t offset;  // of the signature in the file
        std::string signature;
    } cases[] = {{"webp", 8, "WEBP"}, {"avif", 4, "ftypavif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string output = Out("a." + c.format);
        Outcome outcome = Run({"--settings", base, "--format", c.format, a});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::string written = ReadFileBytes(output);
        EXPECT_EQ(written.substr(std::min(c.offset, written.size()), c.signature.size()), c.signature);
        EXPECT_EQ(SizeOf(output), "10x5");
        std::filesystem::remove(output);

        const std::string saved = dir.Path(c.format + ".opf");
        ASSERT_EQ(Run({"--save-settings", saved, "--settings", base, "--format", c.format}).exitCode, 0);
        outcome = Run({"--settings", saved, a});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(SizeOf(output), "10x5");

        const std::string bytes = ReadFileBytes(saved);
        ASSERT_GT(bytes.size(), sizeof(ProjectConfig));
        const std::string recordOnly = dir.Path("record-only.opf");
        ASSERT_TRUE(WriteFileBytes(recordOnly, bytes.substr(0, sizeof(ProjectConfig))));
        outcome = Run({"--settings", recordOnly, a});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(SizeOf(Out("a.jpg")), "10x5");
        EXPECT_EQ(ReadFileBytes(Out("a.jpg")).substr(0, 2), "\xff\xd8");
    }
}

// A dot in a folder's name is no extension: a file without one, written beside itself, gets the
// new extension in its own folder, in the dry run as in the run, and a file one folder up that the
// whole path's last dot would have named stays as it was.
TEST_F(KestrovaBatchTest, AFileWithoutExtensionInADottedFolderKeepsItsFolder)
{
    std::filesystem::create_directories(dir.Path("src/a.b"));
    ASSERT_TRUE(WriteTestImage(dir.Path("src/a.b/made.png"), 40, 20));
    std::filesystem::rename(dir.Path("src/a.b/made.png"), dir.Path("src/a.b/IMG"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("src/a.jpg"), "precious"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("list"), "src/a.b/IMG\n"));
    workingFolder = dir.Path();
    const std::vector<std::string> args{"--settings", SaveRecord(), "--no-resize", "--beside", "--format", "jpg", "--overwrite", "yes",
                                        "--no-ask-overwrite", "--files-from", dir.Path("list")};
    std::vector<std::string> dryRun = args;
    dryRun.push_back("--dry-run");

    Outcome outcome = Run(dryRun);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, dir.Path("src/a.b/IMG") + " -> " + dir.Path("src/a.b/IMG.jpg") +
                               " (new)\nNew:1, Existing:0, Colliding:0\n");
    outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(Width(dir.Path("src/a.b/IMG.jpg")), 40);
    EXPECT_EQ(ReadFileBytes(dir.Path("src/a.jpg")), "precious");
}

// Folders are searched with their sub-folders and the files run in name order. What is not an
// image is left out, as the window leaves it out, and named only under --verbose, with control
// characters in its name shown as '?'.
TEST_F(KestrovaBatchTest, FoldersExpandAndLeftOutFilesAreNamedUnderVerbose)
{
    std::filesystem::create_directories(dir.Path("in/sub"));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/b10.png"), 40, 20));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/b2.png"), 40, 20));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/notes.txt"), "text"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/fake\nline.png"), "not a picture"));
    const std::string named = "kestrova-batch: not converted: " + dir.Path("in/fake?line.png") +
                              ": improper image header `" + dir.Path("in/fake?line.png") + "'\n" +
                              "kestrova-batch: not converted: " + dir.Path("in/notes.txt") +
                              ": not a supported image type\n";

    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--quiet"}, {"--verbose"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--settings", SaveRecord(), dir.Path("in")});
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.LastLine(), "Succeeds:2, Fails:0");
        EXPECT_EQ(Width(Out("b2.png")), 10);
        EXPECT_EQ(Width(Out("b10.png")), 10);
        if (options.empty()) {
            EXPECT_LT(outcome.out.find("b2.png"), outcome.out.find("b10.png"));
        }
        EXPECT_EQ(outcome.err, options == std::vector<std::string>{"--verbose"} ? named : "");
    }
}

// A path given on the command line that cannot be converted is a failed file with its reason,
// though it never takes a place in the list: the others are numbered as the window numbers the
// same files. When no file is left, the reasons come before message 109 and nothing runs.
TEST_F(KestrovaBatchTest, GivenFilesThatCannotBeConvertedCountAsFailed)
{
    record.rename = 1;
    SetFieldText(record.renamePattern, "IMG_##");
    const std::string settings = SaveRecord();
    const std::string a = Source("a.png");
    const std::string b = Source("b.png");
    const std::string broken = dir.Path("in/broken.png");
    const std::string notes = dir.Path("in/notes.txt");
    const std::string missing = dir.Path("in/missing.png");
    const std::string staging = dir.Path("in/.kestrova-part-1.png");
    ASSERT_TRUE(WriteFileBytes(broken, "not an image"));
    ASSERT_TRUE(WriteFileBytes(notes, "text"));
    ASSERT_TRUE(WriteTestImage(staging, 40, 20));
    const std::string reasons = "kestrova-batch: not converted: " + missing + ": no such file\n" +
                                "kestrova-batch: not converted: " + broken + ": improper image header `" + broken +
                                "'\n" + "kestrova-batch: not converted: " + notes + ": not a supported image type\n" +
                                "kestrova-batch: not converted: " + staging + ": a temporary file of a run\n";

    Outcome outcome = Run({"--settings", settings, "--quiet", missing, b, broken, notes, a, staging});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "Succeeds:2, Fails:4\n");
    EXPECT_EQ(outcome.err, reasons);
    EXPECT_EQ(Width(Out("IMG_01.png")), 10);
    EXPECT_EQ(Width(Out("IMG_02.png")), 10);
    EXPECT_FALSE(std::filesystem::exists(Out("IMG_03.png")));

    for (const auto& path : std::filesystem::directory_iterator(Out()))
        std::filesystem::remove(path);
    outcome = Run({"--settings", settings, missing, broken, notes, staging});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, reasons + Text(IDS_NO_FILES) + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

}  // namespace
