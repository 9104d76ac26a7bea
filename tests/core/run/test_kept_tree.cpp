// Outputs kept in the folder tree they came from, or in a sub-folder beside each source: the walk,
// the plan and the run together, on real files.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "core/files/batch_loader.h"
#include "core/files/walk_skips.h"
#include "core/options/binding_values.h"
#include "core/run/output_folders.h"

namespace {

namespace fs = std::filesystem;

// The camera tree: every folder numbers its files from IMG_0001.
const char* const kCameraFiles[] = {"2023/trip-a/IMG_0001.jpg", "2023/trip-a/IMG_0002.jpg", "2023/trip-b/IMG_0001.jpg",
                                    "2024/home/IMG_0001.jpg", "2024/IMG_0001.jpg"};

class KeptTreeTest : public ConvertFixture {
protected:
    void SetUp() override
    {
        ConvertFixture::SetUp();
        for (const char* file : kCameraFiles) {
            fs::create_directories(fs::path(In("camera/" + std::string(file))).parent_path());
            ASSERT_TRUE(WriteTestImage(In("camera/" + std::string(file)), 40, 20));
        }
        record.changeFolder = 1;
        options.keepStructure = true;
    }

    // Loads the camera folder as a drop does, leaving out the folders outputs go into, and runs it.
    FileEntryArray LoadAndRun()
    {
        const FileEntryArray rows = LoadPathsForBatch({In("camera")}, {}, {}, QLocale::system(), OutputSkips(record, options));
        target = RecordingObserver{};
        ConvertWorker(PrepareJob(record, FileListPaths(rows), options, FileListRoots(rows)), target, stop.get_token(), 2,
                      abort.get_token());
        return rows;
    }

    int Converted() const
    {
        return static_cast<int>(std::ranges::count(target.finished, FileOutcome::Converted, &FileResult::outcome));
    }

    std::map<FailureKind, int> Failures() const
    {
        std::map<FailureKind, int> kinds;
        for (const FileResult& result : target.finished)
            if (result.failure)
                ++kinds[result.failure.kind];
        return kinds;
    }
};

TEST_F(KeptTreeTest, EveryFileOfTheCameraTreeIsConvertedBelowTheDroppedFolderName)
{
    LoadAndRun();
    EXPECT_EQ(Converted(), 5) << (target.finished.empty() ? "" : FailureText(target.finished[0].failure));
    for (const char* file : kCameraFiles) {
        const std::string output = fs::path(Out("camera/" + std::string(file))).replace_extension("png").string();
        EXPECT_EQ(Width(output), 10) << output;
    }
}

// The output folder inside the dropped folder, and a sub-folder beside each source: a second
// load lists the five sources alone, so a re-run never takes its outputs for sources.
TEST_F(KeptTreeTest, AReRunOverATreeThatHoldsItsOwnOutputsListsTheSourcesAlone)
{
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside in resized" : "output folder inside the tree");
        options.besideIn = beside ? "resized" : "";
        fs::remove_all(In("camera/converted"));  // the first pass's, no longer an output folder
        // The run's checks make the output folder before the run.
        SetFieldText(record.outputFolder, In(beside ? "unused" : "camera/converted"));
        fs::create_directories(FieldText(record.outputFolder));
        record.askBeforeOverwrite = 0;
        ASSERT_EQ(LoadAndRun().Count(), 5u);
        EXPECT_EQ(Converted(), 5);
        if (!beside) {
            EXPECT_EQ(Width(In("camera/converted/camera/2024/home/IMG_0001.png")), 10);
        }
        const FileEntryArray again = LoadAndRun();
        EXPECT_EQ(again.Count(), 5u);
        for (const FileEntry& row : again)
            EXPECT_EQ(row.szPath.find(beside ? "/resized/" : "/converted/"), std::string::npos) << row.szPath;
        EXPECT_EQ(Converted(), 5);
    }
    EXPECT_EQ(Width(In("camera/2023/trip-a/resized/IMG_0001.png")), 10);
}

// A file where a folder of the tree must go fails its own files only, with the reason; the
// others are converted.
TEST_F(KeptTreeTest, AFileInTheWayOfASubFolderFailsThatFile)
{
    fs::create_directories(Out("camera"));
    ASSERT_TRUE(WriteFileBytes(Out("camera/2023"), "not a folder"));
    LoadAndRun();
    EXPECT_EQ(Converted(), 2);
    EXPECT_EQ(Failures(), (std::map<FailureKind, int>{{FailureKind::FolderIsFile, 3}}));
    EXPECT_EQ(FailureText(target.finished[0].failure),
              "the folder " + Out("camera/2023") + " cannot be made: a file of that name is in the way");
}

// A link planted in the tree that leads out of the output folder is not followed: nothing is
// written where it points.
TEST_F(KeptTreeTest, ASymlinkedSubFolderPointingOutsideIsRefused)
{
    fs::create_directories(Out("camera"));
    fs::create_directories(dir.Path("elsewhere"));
    fs::create_directory_symlink(dir.Path("elsewhere"), Out("camera/2024"));
    LoadAndRun();
    EXPECT_EQ(Converted(), 3);
    EXPECT_EQ(Failures(), (std::map<FailureKind, int>{{FailureKind::FolderIsLink, 2}}));
    EXPECT_TRUE(fs::is_empty(dir.Path("elsewhere")));
}

TEST_F(KeptTreeTest, TheFoldersToMakeAreToldWithoutMakingThem)
{
    std::vector<std::string> missing;
    fs::create_directories(Out("camera"));
    EXPECT_FALSE(OutputFoldersToMake(Out(), Out("camera/2023/trip-a"), missing));
    EXPECT_EQ(missing, (std::vector<std::string>{Out("camera/2023"), Out("camera/2023/trip-a")}));
    EXPECT_FALSE(fs::exists(Out("camera/2023")));
    EXPECT_FALSE(MakeOutputFolders(Out(), Out("camera/2023/trip-a")));
    EXPECT_TRUE(fs::is_directory(Out("camera/2023/trip-a")));
    EXPECT_EQ(MakeOutputFolders(Out(), Out("camera/../../escape")).kind, FailureKind::FolderNotMade);
    EXPECT_FALSE(fs::exists(dir.Path("escape")));
}

}  // namespace
