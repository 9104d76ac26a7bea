// kestrova-batch --keep-structure, --root and --beside-in: the camera tree, lists below a root,
// the dry run's folders and the names a sub-folder may have.
#include <filesystem>
#include <string>
#include <vector>

#include "kestrova_batch_test.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

const char* const kCameraFiles[] = {"2023/trip-a/IMG_0001", "2023/trip-a/IMG_0002", "2023/trip-b/IMG_0001",
                                    "2024/home/IMG_0001", "2024/IMG_0001"};

class KeptTreeBatchTest : public KestrovaBatchTest {
protected:
    void SetUp() override
    {
        KestrovaBatchTest::SetUp();
        for (const char* file : kCameraFiles) {
            const std::string path = dir.Path("in/camera/" + std::string(file) + ".jpg");
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(WriteTestImage(path, 40, 20));
        }
        record.changeFolder = 1;
        record.changeFormat = 1;
        SetFieldText(record.outputFormat.extension, "png");
        settings = SaveRecord();
    }

    std::string settings;
};

// Every camera numbers its files alike: kept in their folders, all five are converted, where one
// folder gets three of them.
TEST_F(KeptTreeBatchTest, TheCameraTreeConvertsEveryFileWithTheStructureKept)
{
    const Outcome kept = Run({"--settings", settings, "--keep-structure", dir.Path("in/camera")});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.LastLine(), "Succeeds:5, Fails:0");
    for (const char* file : kCameraFiles)
        EXPECT_EQ(Width(Out("camera/" + std::string(file) + ".png")), 10) << file;

    fs::remove_all(Out("camera"));
    const Outcome flat = Run({"--settings", settings, "--no-keep-structure", dir.Path("in/camera")});
    EXPECT_EQ(flat.LastLine(), "Succeeds:2, Fails:3");
}

// Shares of one list kept below another root would place their outputs elsewhere: the root is
// part of the plan's list where the structure is kept, and changes nothing where it is not.
TEST_F(KeptTreeBatchTest, ThePlanIdCoversTheRootWhereItPlacesTheOutputs)
{
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, dir.Path("in/camera/2023/trip-a/IMG_0001.jpg") + "\n"));
    const auto idOf = [&](const std::string& keep, const std::string& root) {
        const Outcome printed = Run({"--plan-id", "--settings", settings, keep, "--files-from", list, "--root", root});
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        return printed.out;
    };
    EXPECT_NE(idOf("--keep-structure", dir.Path("in")), idOf("--keep-structure", dir.Path("in/camera")));
    EXPECT_EQ(idOf("--no-keep-structure", dir.Path("in")), idOf("--no-keep-structure", dir.Path("in/camera")));
}

// A list has no dropped folder: its files keep their paths below --root, and one outside it
// fails at its own position with the reason while the others are converted.
TEST_F(KeptTreeBatchTest, AListKeepsItsPathsBelowTheRootAndRefusesAFileOutsideIt)
{
    ASSERT_TRUE(WriteTestImage(dir.Path("in/stray.jpg"), 40, 20));
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, "in/camera/2023/trip-a/IMG_0001.jpg\nin/stray.jpg\n" +
                                         dir.Path("in/camera/2024/home/IMG_0001.jpg") + "\n"));
    workingFolder = dir.Path();
    const Outcome outcome =
        Run({"--settings", settings, "--keep-structure", "--root", dir.Path("in/camera"), "--files-from", list});
    EXPECT_EQ(outcome.LastLine(), "Succeeds:2, Fails:1");
    EXPECT_EQ(Width(Out("2023/trip-a/IMG_0001.png")), 10);
    EXPECT_EQ(Width(Out("2024/home/IMG_0001.png")), 10);
    EXPECT_NE(outcome.err.find(": " + dir.Path("in/stray.jpg") + " is not inside " + dir.Path("in/camera") +
                               ", the folder its path is kept below"),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(Out("stray.png")));

    const Outcome alone = Run({"--settings", settings, "--root", dir.Path("in"), dir.Path("in/stray.jpg")});
    EXPECT_EQ(alone.exitCode, 2) << alone.err;
}

// The dry run names each folder a file's turn would make, once, before the first file that needs
// it, and makes none.
TEST_F(KeptTreeBatchTest, TheDryRunSaysWhichFoldersItWouldCreate)
{
    fs::create_directories(Out("camera/2023"));
    const Outcome outcome = Run({"--settings", settings, "--keep-structure", "--dry-run", dir.Path("in/camera")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    std::string made;
    for (std::size_t at = 0; (at = outcome.out.find("would create ", at)) != std::string::npos; ++at)
        made += outcome.out.substr(at, outcome.out.find('\n', at) - at + 1);
    EXPECT_EQ(made, "would create " + Out("camera/2023/trip-a") + "\nwould create " + Out("camera/2023/trip-b") +
                        "\nwould create " + Out("camera/2024") + "\nwould create " + Out("camera/2024/home") + "\n");
    EXPECT_FALSE(fs::exists(Out("camera/2024")));
}

TEST_F(KeptTreeBatchTest, ASubFolderBesideTheSourcesIsOnePlainName)
{
    const Outcome beside = Run({"--settings", settings, "--beside-in", "resized", dir.Path("in/camera/2024")});
    EXPECT_EQ(beside.LastLine(), "Succeeds:2, Fails:0");
    EXPECT_EQ(Width(dir.Path("in/camera/2024/home/resized/IMG_0001.png")), 10);
    EXPECT_EQ(Width(dir.Path("in/camera/2024/resized/IMG_0001.png")), 10);
    for (const std::string name : {"a/b", ".", "..", ".kestrova-part-x"}) {
        const Outcome refused = Run({"--settings", settings, "--beside-in", name, dir.Path("in/camera")});
        EXPECT_EQ(refused.exitCode, 2) << name;
        EXPECT_NE(refused.err.find("--beside-in"), std::string::npos) << refused.err;
    }
}

}  // namespace
