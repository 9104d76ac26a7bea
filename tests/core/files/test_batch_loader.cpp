#include "core/files/batch_loader.h"

#include <map>
#include <ostream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/files/entry_order.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"
#include "support/watched_decoder.h"

namespace {

using Paths = std::vector<std::string>;

Paths PathsOf(const FileEntryArray& rows)
{
    Paths paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

class BatchLoaderTest : public ::testing::Test {
protected:
    std::string At(const std::string& relative) const { return dir.Path("in/" + relative); }

    TempDir dir;
};

TEST_F(BatchLoaderTest, FoldersExpandAndRowsComeInTheWindowsFirstOrder)
{
    ASSERT_TRUE(MakeFolder(At("sub")));
    for (const char* image : {"img10.png", "img2.png", "Img1.png", "sub/img3.png", "IMG2.png"})
        ASSERT_TRUE(WriteImageAs(At(image))) << image;
    const FileEntryArray rows = LoadPathsForBatch({At(""), At("img2.png")});
    // Letter case is ignored, digits count by value; names equal but for case stay in the order
    // they were found (the given file first, then the folder's contents in byte order), as the
    // window's list sorts them.
    const Paths expected = AvailableNameOrder() == NameOrder::Natural
                               ? Paths{At("Img1.png"), At("img2.png"), At("IMG2.png"), At("img2.png"), At("img10.png"),
                                       At("sub/img3.png")}
                               : Paths{At("IMG2.png"), At("Img1.png"), At("img10.png"), At("img2.png"), At("img2.png"),
                                       At("sub/img3.png")};
    EXPECT_EQ(PathsOf(rows), expected);
    EXPECT_EQ(rows[0].szInfoText, "40x30 PNG");
}

struct LeftOut {
    std::string path;
    std::string reason;
    bool given;
    bool operator==(const LeftOut&) const = default;
};

// Prints a case's report readably when a comparison fails.
void PrintTo(const LeftOut& leftOut, std::ostream* out)
{
    *out << leftOut.path << ": " << leftOut.reason << (leftOut.given ? " (given)" : "");
}

TEST_F(BatchLoaderTest, LeftOutFilesAreNamedWithTheirReasonButFoldersAreNot)
{
    ASSERT_TRUE(MakeFolder(At("pics.jpg")));
    ASSERT_TRUE(MakeFolder(At("sub")));
    ASSERT_TRUE(WriteImageAs(At("pics.jpg/good.png")));
    ASSERT_TRUE(WriteImageAs(At("sub/notes.txt")));
    ASSERT_TRUE(WriteImageAs(At("sub/.kestrova-part-1.png")));
    ASSERT_TRUE(WriteImageAs(At(".kestrova-part-2.png")));
    ASSERT_TRUE(WriteFileBytes(At("broken.png"), "not an image"));
    // A named pipe with no writer would block a probe for good: it is left out unopened.
    ASSERT_EQ(mkfifo(At("pipe.png").c_str(), 0600), 0);
    std::vector<LeftOut> reported;
    const FileEntryArray rows = LoadPathsForBatch(
        {At(""), At("missing.jpg"), At(".kestrova-part-2.png"), At("sub/notes.txt")},
        [&](const std::string& path, std::string_view reason, bool given) {
            reported.push_back({path, std::string(reason), given});
        });
    EXPECT_EQ(PathsOf(rows), (Paths{At("pics.jpg/good.png")}));
    // In the order the files were met: the given paths first. A staging file found in a folder is
    // never met at all.
    EXPECT_EQ(reported, (std::vector<LeftOut>{
                            {At("missing.jpg"), "no such file", true},
                            {At(".kestrova-part-2.png"), "a temporary file of a run", true},
                            {At("sub/notes.txt"), "not a supported image type", true},
                            // The library's own words where it has some, else what we know.
                            {At("broken.png"), "improper image header `" + At("broken.png") + "'", false},
                            {At("pipe.png"), "not a regular file", false},
                            {At("sub/notes.txt"), "not a supported image type", false},
                        }));
}

// A stop ends the load between two files: nothing more is probed or reported, and no rows come
// back.
TEST_F(BatchLoaderTest, AStopEndsTheLoadBetweenFiles)
{
    ASSERT_TRUE(MakeFolder(At("")));
    for (const char* name : {"a.png", "b.txt", "c.png", "d.txt"})
        ASSERT_TRUE(WriteImageAs(At(name)));
    std::stop_source stop;
    Paths reported;
    const FileEntryArray rows = LoadPathsForBatch(
        {At("")},
        [&](const std::string& path, std::string_view, bool) {
            reported.push_back(path);
            stop.request_stop();
        },
        stop.get_token());
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_EQ(reported, (Paths{At("b.txt")}));
}

// Headers are read side by side: a later file's read comes in while the first one's is held. The
// reports and rows still come in list order, refused paths in their places, and each file is read
// once.
TEST_F(BatchLoaderTest, HeadersAreReadSideBySideAndToldInListOrder)
{
    ASSERT_TRUE(MakeFolder(At("")));
    for (const char* image : {"a.png", "c.png", "d.png", "e.png", "z.png"})
        ASSERT_TRUE(WriteImageAs(At(image))) << image;
    ASSERT_TRUE(WriteImageAs(At("b.txt")));
    ASSERT_TRUE(WriteFileBytes(At("broken.png"), "not an image"));
    WatchedDecoders decoders;
    decoders.log.Hold(At("a.png"), At("z.png"));
    std::vector<LeftOut> reported;
    const FileEntryArray rows = LoadPathsForBatch(
        {At("a.png"), At("missing.png"), At("b.txt"), At("c.png"), At("broken.png"), At("d.png"), At("e.png"),
         At("z.png")},
        [&](const std::string& path, std::string_view reason, bool given) {
            reported.push_back({path, std::string(reason), given});
        });
    EXPECT_TRUE(decoders.log.HeldReadWasPassed());
    EXPECT_EQ(PathsOf(rows), (Paths{At("a.png"), At("c.png"), At("d.png"), At("e.png"), At("z.png")}));
    EXPECT_EQ(reported, (std::vector<LeftOut>{
                            {At("missing.png"), "no such file", true},
                            {At("b.txt"), "not a supported image type", true},
                            {At("broken.png"), "improper image header `" + At("broken.png") + "'", true},
                        }));
    const std::map<std::string, int> once{{At("a.png"), 1}, {At("broken.png"), 1}, {At("c.png"), 1},
                                          {At("d.png"), 1}, {At("e.png"), 1}, {At("z.png"), 1}};
    EXPECT_EQ(decoders.log.Counts(), once);
}

// Each row is told at its place among the rows that come back, as soon as the reads of the files
// sorting before it are in: the first one while a later file's read is still held. Files found
// before it that sort after it (a given file) or that are left out do not hold it back.
TEST_F(BatchLoaderTest, RowsAreToldInTheirOrderBeforeTheLoadEnds)
{
    ASSERT_TRUE(MakeFolder(At("sub")));
    for (const char* image : {"z.png", "sub/a.png", "sub/c.png"})
        ASSERT_TRUE(WriteImageAs(At(image))) << image;
    ASSERT_TRUE(WriteFileBytes(At("sub/broken.png"), "not an image"));
    WatchedDecoders decoders;
    const std::string release = At("release");
    decoders.log.Hold(At("sub/c.png"), release);
    std::size_t reading = 0;
    Paths told;
    bool laterReadHeld = false;
    const BatchListing listing{[&](std::size_t count) { reading = count; },
                               [&](const FileEntry& row) {
                                   if (told.empty()) {
                                       laterReadHeld = decoders.log.Counts().count(At("sub/c.png")) == 0;
                                       decoders.log.Read(release);
                                   }
                                   told.push_back(row.szPath);
                               }};
    const FileEntryArray rows = LoadPathsForBatch({At("z.png"), At("sub")}, {}, {}, QLocale::system(), {}, listing);
    EXPECT_EQ(reading, 5u);  // the given folder among them
    EXPECT_TRUE(laterReadHeld);
    EXPECT_EQ(PathsOf(rows), (Paths{At("sub/a.png"), At("sub/c.png"), At("z.png")}));
    EXPECT_EQ(told, PathsOf(rows));
}

}  // namespace
