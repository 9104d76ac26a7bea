/*
 * Checks how settings files are read and written, and the naming rules of the file dialog beside
 * them. Most tests save or load through the fixture's store and then compare three things: the
 * record in memory, the bytes on disk and the reason given in a Failure. The recurring rule is
 * that a refused operation changes nothing, neither the record nor the target nor the list of
 * names in its folder. Unusual targets such as pipes, sockets, links and files without permission
 * are made with direct system calls. The last tests cover the functions that work without a store,
 * and the filter and extension texts.
 */
#include "core/settings/settings_file.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/failures/failure_text.h"
#include "core/failures/system_failure.h"
#include "core/naming/output_naming.h"
#include "core/geometry/resize_geometry.h"
#include "core/resources/string_table.h"
#include "core/settings/file_dialog_text.h"
#include "core/settings/project_store.h"
#include "support/planted_link.h"
#include "support/sample_store_test.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator gives names in no fixed order. Comparing the full list also
// catches leftover temporary files under names the test cannot foresee.
std::vector<std::string> FolderContents(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "a" of "a/b".
std::string FirstPart(const std::string& path)
{
    // Without a slash, find gives npos and substr returns the whole text: "web.opf" stays as it
    // is, "sub/web.opf" gives "sub".
    return path.substr(0, path.find('/'));
}

using SettingsFileTest = SampleStoreTest;

TEST_F(SettingsFileTest, SavedFileHoldsExactlyTheRecordAndLoadsBackByteForByte)
{
    const std::string path = m_dir.Path("set.opf");
    ASSERT_TRUE(WriteFileBytes(path, std::string(9000, 'z')));  // an older, longer file of that name
    // A number in memory that has no meaning in a file; the saved bytes are therefore compared
    // with AsStored() of the record.
    Current().fileList = 0x01020304;
    ASSERT_TRUE(m_store.SaveToFile(path));
    const ProjectConfig saved = AsStored(Current());
    EXPECT_EQ(ReadFileBytes(path), StringBytesOf(saved));
    EXPECT_EQ(FolderContents(m_dir.Path()), std::vector<std::string>{"set.opf"});

    // Overwritten first, so a load that did nothing would be noticed.
    Current() = DefaultProjectConfig();
    ASSERT_TRUE(m_store.LoadFromFile(path));
    EXPECT_EQ(BytesOf(Current()), BytesOf(saved));
}

TEST_F(SettingsFileTest, LoadCopiesOnlyTheBytesRead)
{
    // Differs from the current record in its fields, so it can be told byte by byte which part
    // came from the file and which stayed.
    const ProjectConfig fromFile = SampleRecord("from file", 999);
    const std::string fileBytes = StringBytesOf(fromFile);
    const ProjectConfig before = Current();
    const std::string beforeBytes = StringBytesOf(before);

    struct Case {
        const char* what;
        std::string content;
        bool loads;
        std::string expected;
        FailureKind why = FailureKind::None;
    };
    // The bytes read are laid over the start of the record and the rest stays. With 100 bytes,
    // bytes 0 to 99 come from the file and the others from the record before. The signature is the
    // first four bytes, so a file holding only those, or three of them, loads and yet changes
    // nothing. An empty file counts as loaded too.
    const Case cases[] = {
        // What follows the record is no options block: it lacks the block's signature.
        {"longer file: its first 5036 bytes", fileBytes + std::string(500, '\x7f'), true, fileBytes},
        {"empty file: nothing changes", "", true, beforeBytes},
        {"100 bytes with the signature: only those", fileBytes.substr(0, 100), true,
         fileBytes.substr(0, 100) + beforeBytes.substr(100)},
        {"signature only: only those", fileBytes.substr(0, 4), true, beforeBytes},
        {"start of the signature, the rest from the defaults", fileBytes.substr(0, 3), true, beforeBytes},
        {"short file without the signature", "PK", false, beforeBytes, FailureKind::NoSignature},
        {"wrong signature", "XXXX" + fileBytes.substr(4), false, beforeBytes, FailureKind::NoSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, since a case that loads leaves its bytes in the record.
        Current() = before;
        const std::string path = m_dir.Path("in.opf");
        ASSERT_TRUE(WriteFileBytes(path, c.content));
        // Starts with a reason set, so None after a successful load proves that the call cleared
        // it.
        Failure why{.kind = FailureKind::Unexpected};
        EXPECT_EQ(m_store.LoadFromFile(path, &why), c.loads);
        EXPECT_EQ(why.kind, c.why);
        EXPECT_EQ(StringBytesOf(Current()), c.expected);
    }
}

// A named pipe, a socket and a folder stand for everything that is not a regular file.
class NotRegularFilesTest : public SettingsFileTest {
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // Readable and writable for the owner, so a refusal comes from the kind of file and not
        // from missing permission.
        ASSERT_EQ(mkfifo(m_dir.Path("pipe.opf").c_str(), 0600), 0);
        m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(m_socket, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = m_dir.Path("socket.opf");
        // The path field of a socket address is a small fixed array. The strict comparison leaves
        // room for the terminator that strcpy adds, so a long temporary path fails here instead of
        // running over.
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, socketPath.c_str());
        // Binding is what makes the socket's name appear in the folder; nobody needs to listen on
        // it.
        ASSERT_EQ(bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        fs::create_directory(m_dir.Path("folder.opf"));
        // A link to a pipe has to be judged by what it leads to, not as a link.
        fs::create_symlink(m_dir.Path("pipe.opf"), m_dir.Path("link-to-pipe.opf"));
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped early. The descriptor is then still -1, for which close
        // only reports an error.
        close(m_socket);
        SettingsFileTest::TearDown();
    }

    // Every name with the type of what it leads to.
    std::vector<std::pair<std::string, fs::file_type>> Kinds() const
    {
        // fs::status follows links, so link-to-pipe.opf is listed as a pipe, like its target.
        std::vector<std::pair<std::string, fs::file_type>> kinds;
        for (const std::string name : {"pipe.opf", "socket.opf", "folder.opf", "link-to-pipe.opf"})
            kinds.emplace_back(m_dir.Path(name), fs::status(m_dir.Path(name)).type());
        return kinds;
    }

    int m_socket = -1;
};

TEST_F(NotRegularFilesTest, AreNeitherReadNorReplaced)
{
    const ProjectConfig before = Current();
    const auto kinds = Kinds();
    // Taken before the loop, so a file left by any of the attempts shows up in the comparison.
    const std::vector<std::string> contents = FolderContents(m_dir.Path());
    for (const auto& [path, type] : kinds) {
        SCOPED_TRACE(path);
        Failure why;
        EXPECT_FALSE(m_store.LoadFromFile(path, &why));  // a pipe without a writer must not hang it
        EXPECT_EQ(why.kind, FailureKind::NotRegularFile);
        EXPECT_EQ(BytesOf(Current()), BytesOf(before));
        // The same variable is handed on from the load, so both calls must set the reason
        // themselves or agree on it.
        EXPECT_FALSE(m_store.SaveToFile(path, &why));
        EXPECT_EQ(why.kind, FailureKind::NotRegularFile);
        EXPECT_EQ(fs::status(path).type(), type);
        EXPECT_EQ(FolderContents(m_dir.Path()), contents);  // no temp file left beside it
    }
    // The type check in the loop sees only the target, so the link itself is looked at separately.
    EXPECT_TRUE(fs::is_symlink(m_dir.Path("link-to-pipe.opf")));
}

TEST_F(SettingsFileTest, UnreadableSourcesChangeNothing)
{
    const ProjectConfig before = Current();
    // No name, a name that does not exist, and a folder.
    const std::string paths[] = {"", m_dir.Path("missing.opf"), m_dir.Path()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(m_store.LoadFromFile(path));
        EXPECT_EQ(BytesOf(Current()), BytesOf(before));
    }
}

// The message names the file; the reason beside the flag says what is wrong with it, in words of
// its own for each case.
TEST_F(SettingsFileTest, RefusedFilesSayWhy)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("foreign.opf"), "not a settings file at all"));
    ASSERT_EQ(mkfifo(m_dir.Path("pipe.opf").c_str(), 0600), 0);
    // The last entry uses a regular file as if it were a folder. The system's error for that has
    // no kind of its own, so it arrives as SystemError, with the words taken from the system.
    const struct {
        std::string path;
        FailureKind kind;
        std::string words;
    } loads[] = {
        {m_dir.Path("missing.opf"), FailureKind::NotFound, "No such file or directory"},
        {"", FailureKind::NotFound, "No such file or directory"},
        {m_dir.Path(), FailureKind::NotRegularFile, "not a regular file"},
        {m_dir.Path("pipe.opf"), FailureKind::NotRegularFile, "not a regular file"},
        {m_dir.Path("foreign.opf"), FailureKind::NoSignature, "not a settings file"},
        {m_dir.Path("foreign.opf/x.opf"), FailureKind::SystemError, "Not a directory"},
    };
    for (const auto& [path, kind, words] : loads) {
        SCOPED_TRACE(path);
        Failure why;
        EXPECT_FALSE(m_store.LoadFromFile(path, &why));
        EXPECT_EQ(why.kind, kind);
        EXPECT_EQ(FailureText(why), words);
    }
    // A missing folder is reported and not created.
    const struct {
        std::string path;
        FailureKind kind;
    } saves[] = {
        {m_dir.Path("no/such/folder.opf"), FailureKind::NotFound},
        {m_dir.Path("pipe.opf"), FailureKind::NotRegularFile},
        {m_dir.Path(), FailureKind::NotRegularFile},
    };
    for (const auto& [path, kind] : saves) {
        SCOPED_TRACE(path);
        Failure why;
        EXPECT_FALSE(m_store.SaveToFile(path, &why));
        EXPECT_EQ(why.kind, kind);
    }
    // A success clears what an earlier call left.
    Failure why{.kind = FailureKind::NotFound};
    EXPECT_TRUE(m_store.SaveToFile(m_dir.Path("fine.opf"), &why));
    // A Failure converts to true while it holds a reason, so this asks for None.
    EXPECT_FALSE(why);
    why = {.kind = FailureKind::NotFound};
    EXPECT_TRUE(m_store.LoadFromFile(m_dir.Path("fine.opf"), &why));
    EXPECT_FALSE(why);

    // Saving checks the signature of the record in memory, so a file that a later load would
    // refuse is not written.
    Current().magic = 0;
    EXPECT_FALSE(m_store.SaveToFile(m_dir.Path("unsigned.opf"), &why));
    EXPECT_EQ(why.kind, FailureKind::NoSignature);
    m_store.FreeAll();
    // The file was loaded without trouble above; now there is no record to lay its bytes over,
    // which has a reason of its own.
    EXPECT_FALSE(m_store.LoadFromFile(m_dir.Path("fine.opf"), &why));
    EXPECT_EQ(why.kind, FailureKind::NoCurrentRecord);
}

// Without the right to read the file or to write in its folder. Root has every right.
TEST_F(SettingsFileTest, AFileWithoutPermissionSaysSo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads and writes regardless of permissions";
    const std::string locked = m_dir.Path("locked.opf");
    ASSERT_TRUE(m_store.SaveToFile(locked));
    // The file was saved normally first, so only the missing right can be the cause.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    Failure why;
    EXPECT_FALSE(m_store.LoadFromFile(locked, &why));
    EXPECT_EQ(why.kind, FailureKind::PermissionDenied);
    EXPECT_EQ(FailureText(why), "Permission denied");

    const std::string closed = m_dir.Path("closed");
    // 0500 lets the owner list and enter the folder but not create a name in it, which a new file
    // needs.
    ASSERT_EQ(mkdir(closed.c_str(), 0500), 0);
    EXPECT_FALSE(m_store.SaveToFile(closed + "/set.opf", &why));
    EXPECT_EQ(why.kind, FailureKind::PermissionDenied);
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndLeavesNoPartialFile)
{
    const std::string path = m_dir.Path("keep.opf");
    const std::string old = StringBytesOf(SampleRecord("old", 1));
    ASSERT_TRUE(WriteFileBytes(path, old));

    // A full disk, as the file system reports it: writes beyond 1000 bytes fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Only with the signal
    // ignored does write return EFBIG, as the check below expects.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Less than the 5036 bytes of a record, so the write fails part of the way through. Only the
    // soft limit is lowered, which lets the process raise it again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Failure why;
    // The result is kept and checked later: the limit holds for every file the process writes, so
    // it is lifted before any check can end the test or print.
    const bool savedOk = m_store.SaveToFile(path, &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_EQ(why, SystemFailure(EFBIG));
    // The old content is whole, so the failed write did not go into the file under its own name.
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FolderContents(m_dir.Path()), std::vector<std::string>{"keep.opf"});

    // A folder that does not exist: nothing is made anywhere.
    EXPECT_FALSE(m_store.SaveToFile(m_dir.Path("no/such/folder.opf")));
    EXPECT_EQ(FolderContents(m_dir.Path()), std::vector<std::string>{"keep.opf"});
}

TEST_F(SettingsFileTest, NamesAreTakenAsBytes)
{
    // Not UTF-8, and a link whose target receives the bytes while it stays a link.
    const std::string odd = m_dir.Path("caf\xe9 %s.opf");
    ASSERT_TRUE(m_store.SaveToFile(odd));
    EXPECT_EQ(ReadFileBytes(odd), StringBytesOf(AsStored(Current())));

    const std::string link = m_dir.Path("link.opf");
    ASSERT_EQ(symlink(odd.c_str(), link.c_str()), 0);
    // A new value makes the second save differ from the first, so the target's bytes prove that it
    // went through the link.
    Current().newWidth = 4321;
    ASSERT_TRUE(m_store.SaveToFile(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(odd), StringBytesOf(AsStored(Current())));

    // Moves the record away from the saved value, so 4321 below can only come from the file.
    Current().newWidth = 1;
    ASSERT_TRUE(m_store.LoadFromFile(odd));
    EXPECT_EQ(Current().newWidth, 4321);
}

// Links in shared folders, written through where the kernel's protected_symlinks rule would
// follow them and refused, naming the link, where it would not: the file a planted link leads to
// is another user's pick.
TEST_F(SettingsFileTest, ALinkPlantedInASharedFolderIsNotWrittenThrough)
{
    const std::string victim = m_dir.Path("precious.txt");
    ASSERT_TRUE(WriteFileBytes(victim, "the victim's own words"));
    const std::string victimFolder = m_dir.Path("victim");
    fs::create_directory(victimFolder);
    const uid_t me = geteuid();
    // A link is refused when its folder is sticky and open to all and its owner is neither the
    // user nor the folder's owner. Of the first four cases only the first meets all of this; each
    // of the other three changes one condition and is written through. The last puts the link one
    // step earlier, where the folder "sub" should be.
    const struct {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t linkOwner;
        std::string linkTarget;
        std::string savedAs;  // under the folder
        std::string refusedLink;  // under the folder; empty: written through
        std::string written;      // the file that receives the bytes
    } cases[] = {
        {"another user's link", me, 01777, kOtherUser, victim, "web.opf", "web.opf", ""},
        {"a link of the folder's owner", kOtherUser, 01777, kOtherUser, victim, "web.opf", "", victim},
        {"the user's own link", me, 01777, me, victim, "web.opf", "", victim},
        {"a folder that is not sticky", me, 0777, kOtherUser, victim, "web.opf", "", victim},
        {"a planted link to a folder on the way", me, 01777, kOtherUser, victimFolder, "sub/web.opf", "sub",
         victimFolder + "/web.opf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored each time, because the cases that are written through replace the victim's
        // content.
        ASSERT_TRUE(WriteFileBytes(victim, "the victim's own words"));
        const std::string shared = m_dir.Path("shared");
        fs::remove_all(shared);
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        // For "sub/web.opf" the link is shared/sub and leads to a folder; for "web.opf" the link
        // is the saved name itself.
        const std::string link = shared + "/" + FirstPart(c.savedAs);
        if (!MakeLinkOf(c.linkOwner, c.linkTarget, link))
            GTEST_SKIP() << kNeedsRoot;
        // The mode is set by chmod because the one given to mkdir is cut by the umask. The owner
        // changes last, since only the owner or root may set the mode.
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, gid_t(-1)), 0);

        Failure why;
        const bool saved = m_store.SaveToFile(shared + "/" + c.savedAs, &why);
        // Holds for both outcomes: a save writes through the link or leaves it, but does not
        // replace it.
        EXPECT_TRUE(fs::is_symlink(link));
        if (!c.refusedLink.empty()) {
            EXPECT_FALSE(saved);
            // The path is that of the link, not of the requested file: shared/sub for a save to
            // shared/sub/web.opf.
            EXPECT_EQ(why, (Failure{.kind = FailureKind::PlantedLink, .path = shared + "/" + c.refusedLink}));
            EXPECT_EQ(ReadFileBytes(victim), "the victim's own words");
            EXPECT_FALSE(fs::exists(victimFolder + "/web.opf"));
            EXPECT_EQ(FolderContents(shared).size(), 1u);  // no temp file left beside the link
            continue;
        }
        EXPECT_TRUE(saved) << FailureText(why);
        EXPECT_EQ(ReadFileBytes(c.written), StringBytesOf(AsStored(Current())));
    }
}

TEST_F(SettingsFileTest, ExistingFileKeepsItsPermissions)
{
    const std::string path = m_dir.Path("shared.opf");
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    // This is mode 0644. A save that puts a new file in the old one's place has to carry these
    // bits over, or others would lose the right to read it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    ASSERT_TRUE(m_store.SaveToFile(path));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SettingsFileTest, HostileRecordIsReadSafely)
{
    // No terminators anywhere, numbers out of every range, and a scale that is no number.
    ProjectConfig hostile = DefaultProjectConfig();
    // Fills the field to its last byte, so reading it as an ordinary C string would run on into
    // the next field.
    std::memset(hostile.name, 'n', sizeof hostile.name);
    std::memset(hostile.outputFormat.extension, 'e', sizeof hostile.outputFormat.extension);
    // One fill covers the folder and its history, which relies on the two lying next to each other
    // in the record. The pattern and its history below are filled the same way.
    std::memset(hostile.outputFolder, 'f', sizeof hostile.outputFolder + sizeof hostile.folderHistory);
    std::memset(hostile.renamePattern, '#', sizeof hostile.renamePattern + sizeof hostile.patternHistory);
    hostile.formatIndex = 99;
    hostile.resizeMode = 7;
    hostile.side = -5;
    hostile.scale = std::numeric_limits<float>::quiet_NaN();
    // The largest int, so any counting up from it would overflow.
    hostile.sequenceStart = std::numeric_limits<int>::max();
    hostile.rename = 1;
    const std::string path = m_dir.Path("hostile.opf");
    ASSERT_TRUE(WriteFileBytes(path, StringBytesOf(hostile)));
    ASSERT_TRUE(m_store.LoadFromFile(path));
    const ProjectConfig& loaded = Current();

    // Reading stops at the end of the field when no terminator is found: 260 characters here, 8
    // for the extension.
    EXPECT_EQ(FieldText(loaded.name), std::string(260, 'n'));
    EXPECT_EQ(FieldText(loaded.outputFormat.extension), std::string(8, 'e'));
    EXPECT_EQ(FieldText(loaded.folderHistory[7]), std::string(260, 'f'));
    EXPECT_EQ(FieldText(loaded.patternHistory[7]), std::string(260, '#'));
    // Builds a name from all the broken fields at once: the unending folder and pattern, the
    // format index 99 and the start number at its limit.
    const std::string output = BuildOutputPath("/in/a.jpg", loaded, *m_store.GetCurrentOptions(), 1);
    EXPECT_EQ(output.find('\0'), std::string::npos);
    EXPECT_TRUE(output.starts_with(std::string(260, 'f') + "/")) << output;

    struct Case {
        const char* what;
        std::int32_t resizeMode;
        float scale;
        std::int32_t side;
        std::int32_t sidePixels;
        SizeI source;
        SizeI expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int intMax = std::numeric_limits<int>::max();
    // With 320 as the width, 640 x 480 halves to 320 x 240. In the last case a height of 1 grows
    // to the largest int, so the width would be 100000 times that and is held at the same limit. A
    // scale of NaN gives 0 x 0, while an unknown mode ignores the scale of 0.5 and keeps 640 x
    // 480.
    const Case cases[] = {
        {"unknown mode keeps the size", 7, 0.5f, -5, 640, {640, 480}, {640, 480}},
        {"NaN scale gives nothing", Percentage, nan, -5, 640, {640, 480}, {0, 0}},
        {"huge scale saturates", Percentage, 1e30f, -5, 640, {640, 480}, {intMax, intMax}},
        {"unknown side falls back to the width", OneSide, 0.5f, -5, 320, {640, 480}, {320, 240}},
        {"huge side saturates", OneSide, 0.5f, Height, intMax, {100000, 1}, {intMax, intMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the loaded record, so the other broken fields stay in place while the size
        // is computed.
        ProjectConfig config = loaded;
        config.resizeMode = c.resizeMode;
        config.scale = c.scale;
        config.side = c.side;
        config.sidePixels = c.sidePixels;
        EXPECT_EQ(ComputeNewSize(config, c.source.cx, c.source.cy).size, c.expected);
    }
}

TEST(SettingsFileRecordTest, BatchSideReadsOverADefaultRecordAndWritesByTheSameRules)
{
    TempDir dir;
    const ProjectConfig sample = SampleRecord("batch", 800);
    // Cut short on purpose: bytes 0 to 2999 come from the sample, and the rest must remain as the
    // caller's default record had it.
    ASSERT_TRUE(WriteFileBytes(dir.Path("in.opf"), StringBytesOf(sample).substr(0, 3000)));
    ProjectConfig record = DefaultProjectConfig();
    OutputOptions options;
    // Set away from the default, so the comparison below shows that reading resets the options and
    // does not merely leave them alone.
    options.progressive = true;
    ASSERT_TRUE(ReadSettingsFile(record, options, dir.Path("in.opf")));
    EXPECT_EQ(options, OutputOptions{});  // a file without the block gives the defaults
    EXPECT_EQ(StringBytesOf(record),
              StringBytesOf(sample).substr(0, 3000) + StringBytesOf(DefaultProjectConfig()).substr(3000));

    ASSERT_TRUE(WriteSettingsFile(record, options, dir.Path("out.opf")));
    // With default options nothing follows the record, so the file is exactly as long as the
    // record.
    EXPECT_EQ(ReadFileBytes(dir.Path("out.opf")), StringBytesOf(record));
    record.magic = 0;
    EXPECT_FALSE(WriteSettingsFile(record, options, dir.Path("refused.opf")));
    // The signature is checked before anything is created, or an empty file would be left here.
    EXPECT_FALSE(fs::exists(dir.Path("refused.opf")));
}

TEST(FileDialogTextTest, FiltersInQtForm)
{
    EXPECT_EQ(ToQtFileFilter(LoadString(IDS_OPF_FILTER)), QStringLiteral("OPF File (*.opf)"));
    const QStringList open = ToQtFileFilter(LoadString(IDS_OPEN_FILTER)).split(QStringLiteral(";;"));
    // Stops the test on a wrong count, because the fixed positions below would otherwise reach
    // past the list. The last three entries are 19 to 21.
    ASSERT_EQ(open.size(), 22);
    EXPECT_TRUE(open.front().startsWith(QStringLiteral("All Supported files (*.bmp *.gif *.jpg *.jpeg ")));
    EXPECT_TRUE(open.front().endsWith(QStringLiteral(" *.orf *.heic *.heif *.avif *.webp *.pbm)")));
    EXPECT_EQ(open[3], QStringLiteral("JPG (*.jpg *.jpeg)"));
    EXPECT_EQ(open[6], QStringLiteral("ICO&CUR (*.ico *.cur)"));
    EXPECT_EQ(open[16], QStringLiteral("PNM (*.pnm *.pgm *.ppm *.pbm)"));
    EXPECT_EQ(open.mid(19), (QStringList{QStringLiteral("HEIC (*.heic *.heif)"), QStringLiteral("AVIF (*.avif)"),
                                         QStringLiteral("WEBP (*.webp)")}));
}

TEST(FileDialogTextTest, DefaultExtensionIsAppendedUnlessTheNameContainsIt)
{
    // Taken from the filter text, so the dialog's filter and the appended extension cannot drift
    // apart.
    const std::string extension = DefaultExtension(LoadString(IDS_OPF_FILTER));
    EXPECT_EQ(extension, ".opf");
    // The extension is looked for anywhere in the last part of the path, without regard to case:
    // "SET.OPF" and "a.opf.old" stay as they are. A match in a folder's name does not count, so
    // "/d/x.opf/set" still gets one, and so does the incomplete "set.op". Bytes outside ASCII pass
    // through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"/d/set", "/d/set.opf"},
        {"/d/SET.OPF", "/d/SET.OPF"},
        {"/d/set.Opf", "/d/set.Opf"},
        {"/d/a.opf.old", "/d/a.opf.old"},
        {"/d/x.opf/set", "/d/x.opf/set.opf"},
        {"/d/set.op", "/d/set.op.opf"},
        {"/d/caf\xc3\x89.txt", "/d/caf\xc3\x89.txt.opf"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(WithDefaultExtension(chosen, extension), saved) << chosen;
}

}  // namespace
