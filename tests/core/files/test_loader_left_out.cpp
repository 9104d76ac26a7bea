// What a load for the window leaves out is told, file by file, with why and whether the file was
// given by name or met inside a given folder.
#include "core/files/loader.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace {

class SilentObserver : public LoadObserver {
public:
    void FileCount(std::size_t) override {}
    void FileStarted(const std::string&, std::size_t) override {}
};

using LeftOut = std::tuple<std::string, std::string, bool>;

class LoaderLeftOutTest : public ::testing::Test {
protected:
    std::string At(const std::string& relative) const { return m_dir.Path(relative); }

    FileEntryArray Run(std::vector<std::string> paths, FileEntryArray existing = {})
    {
        LoadFilesJob job;
        job.paths = std::move(paths);
        job.existing = std::move(existing);
        SilentObserver observer;
        return LoadFilesThreadProc(std::move(job), observer, {}, [this](const std::string& path, std::string_view reason, bool given) {
            leftOut.emplace_back(path, std::string(reason), given);
        });
    }

    TempDir m_dir;
    std::vector<LeftOut> leftOut;
};

TEST_F(LoaderLeftOutTest, EveryFileLeftOutIsToldWithItsReasonAndWhereItCameFrom)
{
    ASSERT_TRUE(MakeFolder(At("drop/pics.jpg")));
    for (const char* image : {"drop/a.png", "drop/pics.jpg/b.png", "given.png"})
        ASSERT_TRUE(WriteImageAs(At(image))) << image;
    ASSERT_TRUE(WriteFileBytes(At("drop/notes.txt"), "text"));
    ASSERT_TRUE(WriteFileBytes(At("drop/broken.png"), "not an image"));
    ASSERT_TRUE(WriteFileBytes(At("given.txt"), "text"));
    ASSERT_TRUE(WriteFileBytes(At("given-broken.jpg"), "not an image"));

    const FileEntryArray rows =
        Run({At("drop"), At("given.txt"), At("missing.png"), At("given-broken.jpg"), At("given.png")});
    ASSERT_EQ(rows.Count(), 3u);  // a.png, b.png, given.png

    // Names first, in the order met, then the reads in theirs; folders (drop, pics.jpg) are never
    // named. A broken picture gets the words of its failed read.
    ASSERT_EQ(leftOut.size(), 5u);
    EXPECT_EQ(leftOut[0], LeftOut(At("given.txt"), "not a supported image type", true));
    EXPECT_EQ(leftOut[1], LeftOut(At("drop/notes.txt"), "not a supported image type", false));
    EXPECT_EQ(leftOut[2], LeftOut(At("missing.png"), "no such file", true));
    const std::pair<std::string, bool> broken[] = {{At("given-broken.jpg"), true}, {At("drop/broken.png"), false}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(std::get<0>(leftOut[3 + i]), broken[i].first);
        EXPECT_EQ(std::get<2>(leftOut[3 + i]), broken[i].second);
        EXPECT_FALSE(std::get<1>(leftOut[3 + i]).empty());
    }
}

// A file already in the list is not "not added": it is there. Nor is a stop a reason.
TEST_F(LoaderLeftOutTest, FilesAlreadyListedAreNotTold)
{
    ASSERT_TRUE(WriteImageAs(At("a.png")));
    FileEntry listed;
    listed.szPath = At("a.png");
    FileEntryArray existing;
    existing.Add(listed);
    EXPECT_TRUE(Run({At("a.png")}, existing).IsEmpty());
    EXPECT_TRUE(leftOut.empty());
}

}  // namespace
