/*
 * Checks the path from dropped files and folders to finished list rows. Given paths are expanded
 * folder by folder, filtered by name, freed of files already listed and then read one by one, with
 * an observer told the count first and each file as its turn comes. The tests take these stages
 * singly through their own functions and together through LoadFilesThreadProc, run on the test's
 * own thread. They build real trees in a temporary folder, since links, permissions and
 * undecodable names matter as much as contents. A stop at any point during reading must yield no
 * rows at all.
 */
#include "core/files/loader.h"

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QString>

#include <gtest/gtest.h>

#include "support/file_tree.h"
#include "support/temp_dir.h"
#include "support/watched_decoder.h"

namespace {

FileEntry RowFor(const std::string& path)
{
    FileEntry row;
    row.szPath = path;
    return row;
}

using Paths = std::vector<std::string>;

// Stands in for the dialog: records every report and can act on one, as a user closing the
// window at that moment would.
class RecordingObserver : public LoadObserver {
public:
    void FileCount(std::size_t count) override { counts.push_back(count); }
    // Records first and calls the hook afterwards, so a file at which the hook asks for a stop
    // still counts as announced.
    void FileStarted(const std::string& path, std::size_t index) override
    {
        files.push_back(path);
        indices.push_back(index);
        if (onFile)
            onFile(index);
    }

    // Empty unless a test sets it.
    std::function<void(std::size_t)> onFile;
    std::vector<std::size_t> counts;
    Paths files;
    std::vector<std::size_t> indices;
    // Filled by the fixture's Run from the worker's return value, not by a report.
    FileEntryArray delivered;
};

Paths PathsOf(const FileEntryArray& rows)
{
    Paths paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

class LoaderTest : public ::testing::Test {
protected:
    // At("") is the dropped folder itself, with a slash at the end. Files put straight under dir
    // lie outside it and are not met when it is scanned.
    std::string At(const std::string& relative) const { return dir.Path("drop/" + relative); }

    // Runs the worker here on the test thread, as it runs on its own thread under the dialog.
    void Run(Paths paths, FileEntryArray existing = {})
    {
        LoadFilesJob job;
        job.paths = std::move(paths);
        job.existing = std::move(existing);
        // A fixed locale keeps the size and time texts from depending on the machine's settings.
        job.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        target.delivered = LoadFilesThreadProc(std::move(job), target, stop.get_token());
    }

    // A dropped folder with everything the filter has to judge.
    void MakeMixedTree()
    {
        ASSERT_TRUE(MakeFolder(At("sub/deeper")));
        ASSERT_TRUE(MakeFolder(At(".hiddendir")));
        ASSERT_TRUE(MakeFolder(At("pics.jpg")));
        ASSERT_TRUE(MakeFolder(At("my.photos")));
        for (const char* image : {"a.png", ".hidden.png", "sub/b.jpg", "sub/deeper/c.gif", ".hiddendir/d.bmp",
                                  "pics.jpg/e.png", "x.jp", "x.txt", "noext", "my.photos/scan"})
            ASSERT_TRUE(WriteImageAs(At(image))) << image;
        ASSERT_TRUE(WriteTiffAs(At("x.TIFF")));
        ASSERT_TRUE(WriteFileBytes(At("broken.png"), "not an image"));
    }

    TempDir dir;
    RecordingObserver target;
    std::stop_source stop;
};

TEST(ExtensionTest, SubstringOfTheLowerCasedFilterText)
{
    // The extension is looked up as a piece of the whole filter text, so "jp" passes as part of
    // "jpg" and even "files" passes. An empty extension is refused, although an empty string is a
    // piece of any text. Only the name is judged: "/d/pics.jpg" passes whether it is a file or a
    // folder.
    const struct {
        const char* path;
        bool supported;
    } cases[] = {
        {"/d/x.png", true},      {"/d/x.JPEG", true},  {"/d/x.TIFF", true}, {"/d/x.jp", true},
        {"/d/x.cur", true},      {"/d/x.files", true}, {"/d/pics.jpg", true}, {"/d/x.txt", false},
        {"/d/IMG_0001.HEIC", true}, {"/d/x.heif", true}, {"/d/x.avif", true}, {"/d/x.webp", true},
        {"/d/x.pbm", true},      {"/d/x.PGM", true},
        {"/d/noext", false},     {"/d/x.", false},     {"/d/x.exe", false},
        {"/d/my.photos/scan", false}, {"/d/a.jpg/scan", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasSupportedExtension(c.path), c.supported) << c.path;
    // A dot in a folder's name is no extension.
    EXPECT_EQ(GetFileExtension("/d/my.photos/scan"), "");
    // The extension comes back in its own letter case; ignoring case is left to the filter.
    EXPECT_EQ(GetFileExtension("/d/my.photos/scan.TIF"), "TIF");
    EXPECT_EQ(GetFileExtension("/d/scan"), "");
}

TEST_F(LoaderTest, ExpansionPutsContentsBeforeTheirFolderDepthFirst)
{
    MakeMixedTree();
    Paths paths{At(""), At("a.png")};
    // The filter drops the dropped folder's own path, so the given a.png moves to the front and
    // a.png comes again from the scan. Folders go by their names like files: pics.jpg stays,
    // behind its contents, while sub, my.photos and .hiddendir go. Names sort by bytes, which puts
    // x.TIFF before x.jp.
    ExpandAndFilterPaths(paths);
    // Given paths keep their places; what the folder holds follows them.
    EXPECT_EQ(paths, (Paths{At("a.png"), At(".hidden.png"), At(".hiddendir/d.bmp"), At("a.png"), At("broken.png"),
                            At("pics.jpg/e.png"), At("pics.jpg"), At("sub/b.jpg"), At("sub/deeper/c.gif"),
                            At("x.TIFF"), At("x.jp")}));
}

TEST_F(LoaderTest, LoadsExactlyTheImagesThatPassFilterAndProbe)
{
    MakeMixedTree();
    Run({At(""), At("a.png")});
    // The folder and a file inside it, dropped together, bring that file twice.
    const Paths read{At("a.png"), At(".hidden.png"), At(".hiddendir/d.bmp"), At("a.png"), At("broken.png"),
                     At("pics.jpg/e.png"), At("pics.jpg"), At("sub/b.jpg"), At("sub/deeper/c.gif"),
                     At("x.TIFF"), At("x.jp")};
    // The count is told once and covers every path that passed the name filter, eleven here,
    // including those that will turn out not to be images.
    EXPECT_EQ(target.counts, (std::vector<std::size_t>{read.size()}));
    EXPECT_EQ(target.files, read);
    EXPECT_EQ(target.indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Nine of the eleven come back: broken.png holds no image and pics.jpg is a folder, so both
    // were announced but give no row.
    EXPECT_EQ(PathsOf(target.delivered),
              (Paths{At("a.png"), At(".hidden.png"), At(".hiddendir/d.bmp"), At("a.png"), At("pics.jpg/e.png"),
                     At("sub/b.jpg"), At("sub/deeper/c.gif"), At("x.TIFF"), At("x.jp")}));
}

TEST_F(LoaderTest, RowHoldsSizeTimeAndPixelFormat)
{
    const std::string path = dir.Path("photo.gif");
    ASSERT_TRUE(WriteImageAs(path, 321, 123));
    // Leaves the access time alone and sets the modification time to a known second, so that the
    // row's value can be compared exactly.
    const timespec times[2] = {{0, UTIME_OMIT}, {1285855507, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::uint64_t size = std::filesystem::file_size(path);
    const std::optional<FileEntry> row = ReadFileEntry(path, QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->szPath, path);
    EXPECT_EQ(row->nFileSize, size);
    // Size is shown as whole kilobytes plus one: 500 bytes give "1 KB" and 2048 bytes give "3 KB".
    EXPECT_EQ(row->szSizeText, std::to_string(size / 1024 + 1) + " KB");
    EXPECT_EQ(row->tModified, 1285855507);
    EXPECT_NE(row->szModifiedText, "Invalid DateTime");
    EXPECT_EQ(row->nWidth, 321u);
    EXPECT_EQ(row->nHeight, 123u);
    // The format is what the file holds, not what its name says.
    EXPECT_EQ(row->szInfoText, "321x123 PNG");
    EXPECT_EQ(row->nImageIndex, 0);
}

// What the worker does when it finds a stop requested before a file.
TEST_F(LoaderTest, StopBetweenFilesDropsTheWholeRun)
{
    ASSERT_TRUE(MakeFolder(At("")));
    for (const char* image : {"1.png", "2.png", "3.png", "4.png"})
        ASSERT_TRUE(WriteImageAs(At(image)));
    enum class When { Never, BeforeStart, AtSecondFile };
    const struct {
        const char* name;
        When when;
        std::size_t filesAnnounced;
        std::size_t rowsDelivered;
    } cases[] = {
        {"no stop", When::Never, 4, 4},
        // A close during the folder scan takes effect when reading begins.
        {"stop before reading", When::BeforeStart, 0, 0},
        // Two files were read already; they are dropped with the rest.
        {"stop at the second file", When::AtSecondFile, 2, 0},
    };
    for (const auto& c : cases) {
        // Both must be new for each case: a stop source that has been triggered cannot be reset,
        // and the old observer would keep its records and its hook.
        target = RecordingObserver();
        stop = std::stop_source();
        if (c.when == When::BeforeStart)
            stop.request_stop();
        if (c.when == When::AtSecondFile)
            target.onFile = [&](std::size_t index) {
                // Index 1 is the second file. It has been recorded by then, which is why two files
                // are announced and none delivered.
                if (index == 1)
                    stop.request_stop();
            };
        Run({At("")});
        // The count is told even when the stop came before reading began, because the scan runs to
        // its end first.
        EXPECT_EQ(target.counts, (std::vector<std::size_t>{4})) << c.name;
        EXPECT_EQ(target.files.size(), c.filesAnnounced) << c.name;
        EXPECT_EQ(target.delivered.Count(), c.rowsDelivered) << c.name;
    }
}

TEST_F(LoaderTest, BatchWhereEveryProbeFailsDeliversNothing)
{
    ASSERT_TRUE(MakeFolder(At("")));
    ASSERT_TRUE(WriteFileBytes(At("a.png"), "text"));
    ASSERT_TRUE(WriteFileBytes(At("b.jpg"), ""));
    // Wrong contents, an empty file and a path that does not exist all pass the name filter, so
    // all three are announced before their reads fail.
    Run({At("a.png"), At("b.jpg"), At("missing.png")});
    EXPECT_EQ(target.counts, (std::vector<std::size_t>{3}));
    EXPECT_EQ(target.files.size(), 3u);
    EXPECT_TRUE(target.delivered.IsEmpty());
}

TEST(DuplicateTest, EachListedRowTakesOutAtMostOneEqualPath)
{
    // Each listed row uses up the first path equal to it, letter case aside. In "two rows take two
    // paths" the first row removes "/d/a.jpg" and the second "/d/A.JPG", leaving "/d/b.jpg". A
    // path dropped twice but not listed matches no row, so both copies stay.
    const struct {
        const char* name;
        Paths listed;
        Paths paths;
        Paths left;
    } cases[] = {
        {"other letter case", {"/d/A.JPG"}, {"/d/a.jpg"}, {}},
        {"new file twice stays twice", {"/d/x.jpg"}, {"/d/n.jpg", "/d/n.jpg"}, {"/d/n.jpg", "/d/n.jpg"}},
        {"first equal path goes", {"/d/a.jpg"}, {"/d/b.jpg", "/d/A.jpg", "/d/a.jpg"}, {"/d/b.jpg", "/d/a.jpg"}},
        {"two rows take two paths", {"/d/a.jpg", "/d/A.jpg"}, {"/d/a.jpg", "/d/b.jpg", "/d/A.JPG"}, {"/d/b.jpg"}},
        {"non-ASCII letters", {"/d/\xc3\x84rger.jpg"}, {"/d/\xc3\xa4rger.jpg"}, {}},
        // Names that are not UTF-8 compare by their bytes (ASCII case aside), never as the
        // replacement characters they display as.
        {"not UTF-8", {"/d/\xff" "A.jpg"}, {"/d/\xfe" "a.jpg", "/d/\xff" "a.jpg"}, {"/d/\xfe" "a.jpg"}},
    };
    for (const auto& c : cases) {
        FileEntryArray listed;
        for (const std::string& path : c.listed)
            listed.Add(RowFor(path));
        // A copy, because RemoveListedPaths edits the list it is given.
        Paths paths = c.paths;
        RemoveListedPaths(paths, listed);
        EXPECT_EQ(paths, c.left) << c.name;
    }
}

TEST_F(LoaderTest, FileListedInOtherLetterCaseIsNotReadAgain)
{
    ASSERT_TRUE(MakeFolder(At("")));
    ASSERT_TRUE(WriteImageAs(At("photo.png")));
    ASSERT_TRUE(WriteImageAs(At("other.png")));
    FileEntryArray listed;
    // No file was written under this spelling; the row's path alone keeps photo.png from being
    // read.
    listed.Add(RowFor(At("PHOTO.PNG")));
    Run({At("")}, listed);
    EXPECT_EQ(target.files, (Paths{At("other.png")}));
    EXPECT_EQ(PathsOf(target.delivered), (Paths{At("other.png")}));
}

TEST_F(LoaderTest, LinkedFoldersAreFollowedButNeverIntoALoop)
{
    ASSERT_TRUE(MakeFolder(At("inner")));
    ASSERT_TRUE(MakeFolder(dir.Path("other")));
    ASSERT_TRUE(WriteImageAs(At("p.png")));
    ASSERT_TRUE(WriteImageAs(At("inner/q.png")));
    ASSERT_TRUE(WriteImageAs(dir.Path("other/r.png")));
    // Both this link and "self" lead back to a folder the walk is already inside. They are listed
    // as entries but not entered, or the walk would not end.
    std::filesystem::create_directory_symlink(At(""), At("inner/loop"));
    std::filesystem::create_directory_symlink(".", At("inner/self"));
    // Leads out of the dropped folder to one not yet visited, so it is entered and its file is
    // listed under the link's path.
    std::filesystem::create_directory_symlink(dir.Path("other"), At("link"));
    Paths paths{At("")};
    // Only expands, without the name filter, so the folders themselves remain in the result behind
    // their contents.
    ExpandFolders(paths);
    EXPECT_EQ(paths, (Paths{At(""), At("inner/loop"), At("inner/q.png"), At("inner/self"), At("inner"),
                            At("link/r.png"), At("link"), At("p.png")}));
}

// A file reached through a linked folder and under its real path is listed once, under its real
// path, whichever the walk meets first; hard links and literal repeats stay.
TEST_F(LoaderTest, AFileMetThroughALinkedFolderAndElsewhereIsListedOnce)
{
    ASSERT_TRUE(MakeFolder(At("real")));
    ASSERT_TRUE(MakeFolder(At("z")));
    ASSERT_TRUE(WriteImageAs(At("real/x.png")));
    std::filesystem::create_hard_link(At("real/x.png"), At("real/y.png"));
    // One link sorts before the real folder, one after it, one is nested a level down.
    std::filesystem::create_directory_symlink(At("real"), At("a-link"));
    std::filesystem::create_directory_symlink(At("real"), At("z/link"));
    // Lies outside the dropped folder, so scanning that folder does not meet it; the last case
    // gives it directly.
    std::filesystem::create_directory_symlink(At(""), dir.Path("top-link"));
    // Links to folders stay as entries; it is the files behind them that are listed once. In the
    // first case a-link sorts before real, yet x.png appears under real. With no real path to be
    // met, the first link reached names the files: z/link gives both and a-link then adds none.
    // x.png and y.png are one file by hard link but count as two names. Giving the same folder
    // twice repeats its files, since that was asked for.
    const struct {
        const char* name;
        Paths given;
        Paths met;  // after the given paths
    } cases[] = {
        {"links beside the real folder", {At("")},
         {At("a-link"), At("real/x.png"), At("real/y.png"), At("real"), At("z/link"), At("z")}},
        {"only through a link: hard links stay", {At("a-link")}, {At("a-link/x.png"), At("a-link/y.png")}},
        {"a folder given twice", {At("real"), At("real")},
         {At("real/x.png"), At("real/y.png"), At("real/x.png"), At("real/y.png")}},
        {"a linked folder given twice", {At("a-link"), At("a-link")},
         {At("a-link/x.png"), At("a-link/y.png"), At("a-link/x.png"), At("a-link/y.png")}},
        {"a file given as it stands", {At("real/x.png"), At("a-link")}, {At("a-link/y.png")}},
        {"two links, no real path", {At("z"), At("a-link")}, {At("z/link/x.png"), At("z/link/y.png"), At("z/link")}},
        {"a linked folder given and its target", {dir.Path("top-link"), At("real")},
         {dir.Path("top-link/a-link"), dir.Path("top-link/real"), dir.Path("top-link/z/link"), dir.Path("top-link/z"),
          At("real/x.png"), At("real/y.png")}},
    };
    for (const auto& c : cases) {
        Paths paths = c.given;
        ExpandFolders(paths);
        // Given paths keep their places at the front, and what the walk finds is added after them.
        Paths expected = c.given;
        expected.insert(expected.end(), c.met.begin(), c.met.end());
        EXPECT_EQ(paths, expected) << c.name;
    }
}

// What a run stages in an output folder is never taken as an input, in folders or given.
TEST_F(LoaderTest, StagingFilesAndFoldersAreLeftOut)
{
    ASSERT_TRUE(MakeFolder(At(".kestrova-part-7")));
    for (const char* image : {"a.png", ".kestrova-part-1.png", "kestrova-part-2.png", ".kestrova-part-7/x.png"})
        ASSERT_TRUE(WriteImageAs(At(image))) << image;
    Paths paths{At(""), At(".kestrova-part-1.png"), At(".kestrova-part-7")};
    ExpandAndFilterPaths(paths);
    // The staging prefix is refused with and without its leading dot, and a staging folder takes
    // its contents with it even when it is given directly.
    EXPECT_EQ(paths, (Paths{At("a.png")}));
    EXPECT_EQ(NameRefusal(At(".kestrova-part-1.png")), "a temporary file of a run");
    EXPECT_EQ(NameRefusal(At("x.txt")), "not a supported image type");
    // An empty answer means the name is accepted; "kestrova" alone is not the staging prefix.
    EXPECT_EQ(NameRefusal(At("kestrova.png")), "");
}

// Takes away the file access override of root from this thread, so that permission bits hold for
// it as for any user; restores it afterwards.
class WithoutAccessOverride {
public:
    WithoutAccessOverride()
    {
        // The raw system call changes the calling thread only. If the current state cannot be
        // read, m_changed stays false and the destructor does nothing.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of this interface splits the capability bits over two 32-bit structures; both
        // bits taken away here are in the first.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is reduced. The permitted set keeps the bits, which is what lets
        // the destructor raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutAccessOverride()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would put the saved state back a second time, at a moment of its own.
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

private:
    // Process id 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

bool CanList(const std::string& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (listing)
        closedir(listing);
    return listing != nullptr;
}

TEST_F(LoaderTest, FolderThatCannotBeReadAddsNothingAndTheScanGoesOn)
{
    ASSERT_TRUE(MakeFolder(At("locked")));
    ASSERT_TRUE(MakeFolder(At("open")));
    ASSERT_TRUE(WriteImageAs(At("locked/z.png")));
    ASSERT_TRUE(WriteImageAs(At("open/y.png")));
    ASSERT_EQ(chmod(At("locked").c_str(), 0), 0);
    Paths paths{At("")};
    {
        // Lives only in this block, so the thread has its old rights back before the folder's
        // permissions are restored.
        const WithoutAccessOverride asUser;
        // Tries the folder for real instead of checking for root, as other rights can also open
        // it. If it still opens, the case cannot be set up and is skipped.
        if (CanList(At("locked"))) {
            // Made accessible again before leaving, so that the temporary folder can be emptied.
            chmod(At("locked").c_str(), 0700);
            GTEST_SKIP() << "this process reads folders regardless of their permissions";
        }
        ExpandFolders(paths);
    }
    chmod(At("locked").c_str(), 0700);
    // The locked folder is still listed, but z.png in it is not, and the scan went on to the
    // folder after it.
    EXPECT_EQ(paths, (Paths{At(""), At("locked"), At("open/y.png"), At("open")}));
}

TEST_F(LoaderTest, NameThatIsNotUtf8LoadsUnderItsRealBytes)
{
    // Two string pieces, because "b" is a hex digit and would otherwise be read as part of the
    // \xfe escape. Neither 0xff nor 0xfe occurs in valid UTF-8.
    const std::string name = "\xff\xfe" "bild.png";
    ASSERT_TRUE(MakeFolder(At("")));
    ASSERT_TRUE(WriteImageAs(At(name), 12, 34));
    Run({At("")});
    ASSERT_EQ(target.delivered.Count(), 1u);
    const FileEntry& row = target.delivered[0];
    EXPECT_EQ(row.szPath, At(name));
    EXPECT_EQ(row.szInfoText, "12x34 PNG");
    const QString shown = QString::fromStdString(row.szPath);
    // Turning the path into a QString replaces the bad bytes for good, so the file can be opened
    // only through the bytes kept in szPath.
    EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("bild.png")));
}

// The Loading window hears of the files as when they were read one after the other, in list order
// with their count first, though later files are read while an earlier one still is.
TEST_F(LoaderTest, TheWindowHearsOfSideBySideReadsInListOrder)
{
    Paths files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}) {
        files.push_back(dir.Path(name));
        ASSERT_TRUE(WriteImageAs(files.back()));
    }
    WatchedDecoders decoders;
    // Holds the read of a.png until that of f.png comes in. Reading strictly one after the other
    // would never get that far, so a passed hold shows that the reads overlapped.
    decoders.log.Hold(files.front(), files.back());
    RecordingObserver observer;
    const FileEntryArray rows = LoadFilesThreadProc({files, {}}, observer);
    EXPECT_TRUE(decoders.log.HeldReadWasPassed());
    EXPECT_EQ(PathsOf(rows), files);
    EXPECT_EQ(observer.counts, (std::vector<std::size_t>{6}));
    // The reads finish out of order here, so an observer told at each finish would not see this
    // order.
    EXPECT_EQ(observer.files, files);
    EXPECT_EQ(observer.indices, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
