// kestrova-batch's settings: settings files, the desktop program's store, and the checks made
// on them before a run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QProcess>

#include "kestrova_batch_test.h"
#include "core/resources/string_table.h"
#include "support/planted_link.h"

namespace {

// Relative paths are taken from the working folder, like the list's full paths.
TEST_F(KestrovaBatchTest, WithoutSettingsTheDefaultsOfTheDesktopProgramApply)
{
    Source("a.png");
    // The process is started by hand to give it the source's folder as working folder; the bare
    // name "a.png" is found only from there.
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(dir.Path("in")));
    Start(process, {"a.png"});
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // With no store and no --settings, the output folder is the default one under the home folder,
    // and the run has to create it.
    const std::string folder = dir.Path("home/VNT Kestrova Ouput");
    EXPECT_NE(outcome.err.find("creating output folder \"" + folder + "\""), std::string::npos) << outcome.err;
    // JPEG, shrunk to fit 640x480 only when larger: the 40x20 source keeps its size.
    EXPECT_EQ(Width(folder + "/a.jpg"), 40);
}

// One way to make the record unacceptable. The changes are lambdas without captures, which is what
// lets them convert to a plain function pointer; a case that needs a local value, such as the
// blocker's path, is completed in the loop and marked by an empty `expected`.
struct CheckCase {
    const char* name;
    void (*change)(ProjectConfig&);
    std::string expected;  // stderr
};

TEST_F(KestrovaBatchTest, ChecksBeforeTheRunRefuseWithTheirMessages)
{
    // A regular file used as a parent folder makes creating "out" below it fail even for root,
    // which a folder without write permission would not.
    const std::string blocker = dir.Path("file-in-the-way");
    ASSERT_TRUE(WriteFileBytes(blocker, "x"));
    const std::string a = Source("a.png");
    // Each case breaks one rule. The first also fills a folder history entry, to show that the
    // history does not stand in for an empty output folder; the percentage case uses -1, so
    // negative scales are refused with the same message as zero; "img_" has no '#' to number the
    // files with.
    const CheckCase cases[] = {
        {"no folder", [](ProjectConfig& r) { SetFieldText(r.outputFolder, ""); SetFieldText(r.folderHistory[0], "/x"); },
         Text(IDS_NO_OUTPUT_FOLDER)},
        {"width", [](ProjectConfig& r) { r.newWidth = 0; }, Text(IDS_WIDTH_ZERO)},
        {"height", [](ProjectConfig& r) { r.newHeight = 0; }, Text(IDS_HEIGHT_ZERO)},
        {"percentage", [](ProjectConfig& r) { r.resizeMode = Percentage; r.scale = -1; }, Text(IDS_PERCENT_ZERO)},
        {"side", [](ProjectConfig& r) { r.resizeMode = OneSide; r.sidePixels = 0; }, Text(IDS_SIDE_ZERO)},
        {"pattern", [](ProjectConfig& r) { r.rename = 1; SetFieldText(r.renamePattern, "img_"); }, Text(IDS_RENAME_NEEDS_TOKEN)},
        {"folder cannot be made", [](ProjectConfig&) {}, ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeats the fixture's set-up so that one case's change does not reach the next: a
        // newWidth of 0 left from "width" would also spoil the "height" record.
        SetUp();
        c.change(record);
        std::string expected = c.expected + "\n";
        if (c.expected.empty()) {
            SetFieldText(record.outputFolder, blocker + "/out");
            // The folder is announced before the attempt to make it, so both lines are expected,
            // in this order.
            expected = "kestrova-batch: creating output folder \"" + blocker + "/out\"\n" +
                       "Failed to create the folder \"" + blocker + "/out\".\n";
        }
        const Outcome outcome = Run({"--settings", SaveRecord(), a});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }

    // The record still names the folder that cannot be made, from the last case. Only the "no
    // files" message is expected, so the file list has to be checked before the folder is created.
    const Outcome empty = Run({"--settings", SaveRecord()});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.err, Text(IDS_NO_FILES) + "\n");
}

TEST_F(KestrovaBatchTest, UnreadableSettingsAreRefusedWithMessage118)
{
    // A settings file starts with the record's bytes as they lie in memory, so a copy of the
    // struct is a valid file until its first byte is changed.
    std::string wrong(reinterpret_cast<const char*>(&record), sizeof record);
    wrong[0] = 'X';
    const std::string wrongPath = dir.Path("wrong.opf");
    ASSERT_TRUE(WriteFileBytes(wrongPath, wrong));
    // Three kinds of unreadable settings: wrong content, a path that does not exist, and a folder.
    for (const std::string& path : {wrongPath, dir.Path("missing.opf"), dir.Path("in")}) {
        const Outcome outcome = Run({"--settings", path, Source("a.png")});
        EXPECT_EQ(outcome.exitCode, 2) << path;
        // The comparison stops at the opening bracket, since the reason after it differs from path
        // to path.
        EXPECT_TRUE(outcome.err.starts_with("Can NOT load the file \"" + path + "\". (")) << outcome.err;
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

// The file is read over the defaults: a 100-byte file changes only its first 100 bytes, and one
// longer than the record gives its first 5036.
TEST_F(KestrovaBatchTest, ShowSettingsPrintsEveryFieldOfTheRecordRead)
{
    record.rename = 1;
    SetFieldText(record.name, "holiday");
    SetFieldText(record.folderHistory[1], "/second");
    SetFieldText(record.patternHistory[7], "last#");
    record.scale = 0.25f;
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    // These 14 extra bytes are passed over, while a real options block with one altered byte is
    // refused in the damaged-block test; a change to the loader has to keep both results.
    ASSERT_TRUE(WriteFileBytes(dir.Path("long.opf"), bytes + "trailing bytes"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("short.opf"), bytes.substr(0, 100)));

    Outcome outcome = Run({"--show-settings", "--settings", dir.Path("long.opf")});
    EXPECT_EQ(outcome.exitCode, 0);
    // The newline put before the output lets its first line match as a whole line too, so "name =
    // holiday" cannot be found inside a longer line.
    for (const std::string& line : std::vector<std::string>{
             "magic = 0x73618372", "name = holiday", "rename = 1", "formatIndex = 5", "outputFormat.extension = png",
          "outputFolder = " + Out(), "folderHistory[0] = ", "folderHistory[1] = /second", "patternHistory[7] = last#",
          "scale = 0.25", "newWidth = 10", "sidePixels = 640", "sequenceStart = 1"})
        EXPECT_NE(("\n" + outcome.out).find("\n" + line + "\n"), std::string::npos) << line;
    // One newline per printed line, with each history entry on a line of its own; a field added to
    // the listing changes this number.
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 77);

    outcome = Run({"--show-settings", "--settings", dir.Path("short.opf")});
    // The name lies within the first 100 bytes and survives. The next two fields lie beyond them,
    // so they show the defaults 0 and 640 instead of the saved 1 and 10.
    EXPECT_NE(outcome.out.find("\nname = holiday\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\nrename = 0\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\nnewWidth = 640\n"), std::string::npos);
}

// What the desktop program stored is what the command uses when no settings file is named.
TEST_F(KestrovaBatchTest, WithoutSettingsTheStoredSettingsApply)
{
    const std::string a = Source("a.png");
    Store();

    const Outcome outcome = Run({a});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The stored record gives a PNG of width 10 in its own folder; the defaults would have given a
    // JPEG of width 40 under the home folder.
    EXPECT_EQ(Width(Out("a.png")), 10);
}

// A store that is a named pipe would block the command for good: it stays unopened, the defaults
// apply, and one line says so.
TEST_F(KestrovaBatchTest, AStoreThatIsNotARegularFileGivesTheDefaultsWithOneWarning)
{
    // Taken before any store exists, this is the listing of the plain defaults that the later run
    // must equal. The empty stderr also shows that an absent store is no reason for a warning.
    const Outcome withoutStore = Run({"--show-settings"});
    ASSERT_EQ(withoutStore.exitCode, 0);
    EXPECT_EQ(withoutStore.err, "");
    const std::string store = dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf");
    std::filesystem::create_directories(dir.Path("config/tarn-eko Kstrova 1.2"));
    // Mode 0600 lets the user running the test open the pipe, so the refusal has to come from the
    // file's type and not from its permissions.
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);

    const Outcome outcome = Run({"--show-settings"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, withoutStore.out);
    EXPECT_EQ(outcome.err, "kestrova-batch: the settings store \"" + store + "\" is not used (not a regular file); using the defaults\n");
    EXPECT_TRUE(std::filesystem::is_fifo(store));
}

// A store reached through a link that another user planted in a shared folder is not read:
// the defaults apply, with one warning naming the link.
TEST_F(KestrovaBatchTest, AStoreReachedThroughAPlantedLinkGivesTheDefaultsWithOneWarning)
{
    const Outcome withoutStore = Run({"--show-settings"});
    ASSERT_EQ(withoutStore.exitCode, 0);
    const std::string folder = dir.Path("config/tarn-eko Kstrova 1.2");
    const std::string store = folder + "/Kestrova.conf";
    const std::string victim = dir.Path("victim.conf");
    // The link's target is a well-formed settings file, so its content gives no cause to reject
    // it; only the link does.
    ASSERT_TRUE(WriteFileBytes(victim, "[General]\nkept=as it was\n"));
    std::filesystem::create_directories(dir.Path("config"));
    ASSERT_TRUE(MakeSharedFolder(folder, geteuid()));
    // Giving the link another owner takes root. Without it the test is skipped before the run, as
    // a link of the user's own would be a different case.
    if (!MakeLinkOf(kOtherUser, victim, store))
        GTEST_SKIP() << kNeedsRoot;

    const Outcome outcome = Run({"--show-settings"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, withoutStore.out);
    EXPECT_EQ(outcome.err, "kestrova-batch: the settings store \"" + store + "\" is not used (" + store +
                               " is a link another user made in a shared folder; it is not followed); using the defaults\n");
    EXPECT_EQ(ReadFileBytes(victim), "[General]\nkept=as it was\n");
}

// --save-settings never replaces the file that a link planted in a shared folder leads to.
TEST_F(KestrovaBatchTest, SaveSettingsRefusesALinkPlantedInASharedFolder)
{
    const std::string shared = dir.Path("shared");
    const std::string victim = dir.Path("precious.txt");
    const std::string link = shared + "/web.opf";
    ASSERT_TRUE(WriteFileBytes(victim, "the victim's own words"));
    ASSERT_TRUE(MakeSharedFolder(shared, geteuid()));
    if (!MakeLinkOf(kOtherUser, victim, link))
        GTEST_SKIP() << kNeedsRoot;

    const Outcome outcome = Run({"--save-settings", link, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "Can NOT save the file \"" + link + "\". (" + link +
                               " is a link another user made in a shared folder; it is not followed)\n");
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own words");
    // Writing a new file and renaming it over the link would leave the target's words intact yet
    // replace the link, so the link is checked as well.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A file saved with --strip whose options block was damaged afterwards is refused whole, naming
// it: run with the record alone, it would write the GPS position and the artist's name.
TEST_F(KestrovaBatchTest, ADamagedOptionsBlockRefusesTheRunWithTheFileNamed)
{
    const std::string saved = dir.Path("strip.opf");
    ASSERT_EQ(Run({"--save-settings", saved, "--settings", SaveRecord(), "--strip"}).exitCode, 0);
    const std::string bytes = ReadFileBytes(saved);
    // A file saved without output options is exactly one record long, so the extra length shows
    // that --strip added a block to damage.
    ASSERT_GT(bytes.size(), sizeof(ProjectConfig));
    // Returns a copy of the file with one bit flipped at `at`. XOR with 0x20 changes the byte
    // whatever it was, and the length stays the same: at key + 3 the 'a' of "Metadata" becomes
    // 'A'.
    const auto changed = [&](std::size_t at) {
        std::string copy = bytes;
        copy[at] = char(copy[at] ^ 0x20);
        return copy;
    };
    const std::size_t key = bytes.find("Metadata");
    // Needed before key + 3 is used: npos + 3 wraps round to 2, which would damage the record
    // instead of the block.
    ASSERT_NE(key, std::string::npos);
    const std::string damaged = "its output options block is damaged";
    // The untouched file comes first as the control, proving that the refusals come from the
    // damage. The offset sizeof(ProjectConfig) is the first byte after the record, and 70000 zero
    // bytes exceed the 65536 limit by themselves.
    const struct {
        const char* what;
        std::string content;
        std::string why;  // empty: the run converts
    } cases[] = {
        {"the file as saved", bytes, ""},
        {"a byte of the key", changed(key + 3), damaged},
        {"a byte of the signature", changed(sizeof(ProjectConfig)), damaged},
        {"cut short", bytes.substr(0, bytes.size() - 2), damaged},
        {"too long", bytes + std::string(70000, '\0'), "its output options block is longer than the allowed 65536 bytes"},
    };
    const std::string a = Source("a.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves a.png behind, which would fail the emptiness check of the cases
        // after it.
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        const std::string path = dir.Path("damaged.opf");
        ASSERT_TRUE(WriteFileBytes(path, c.content));
        const Outcome outcome = Run({"--settings", path, a});
        if (c.why.empty()) {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            EXPECT_TRUE(std::filesystem::exists(Out("a.png")));
            continue;
        }
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, "Can NOT load the file \"" + path + "\". (" + c.why + ")\n");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

// A pattern from a settings file never writes outside the output folder.
TEST_F(KestrovaBatchTest, ARenamePatternWithASeparatorIsRefusedBeforeTheRun)
{
    record.rename = 1;
    // The '#' satisfies the rule that a pattern needs a token, so only the separator is left to
    // refuse. Had it been accepted, the first file would be escaped_1.png, one folder above the
    // output.
    SetFieldText(record.renamePattern, "../escaped_#");
    const Outcome outcome = Run({"--settings", SaveRecord(), Source("a.png")});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, Text(IDS_RENAME_HAS_SEPARATOR) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("escaped_1.png")));
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

TEST_F(KestrovaBatchTest, SaveSettingsWritesTheRecordItWouldUse)
{
    const std::string saved = dir.Path("saved.opf");
    Outcome outcome = Run({"--save-settings", saved, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // With no output options given, nothing follows the record in the file.
    EXPECT_EQ(ReadFileBytes(saved).size(), sizeof(ProjectConfig));
    const Outcome original = Run({"--show-settings", "--settings", SaveRecord()});
    const Outcome reloaded = Run({"--show-settings", "--settings", saved});
    EXPECT_EQ(reloaded.exitCode, 0);
    EXPECT_EQ(reloaded.out, original.out);

    // A file that cannot be written is refused with message 117, naming it.
    const std::string blocked = dir.Path("no-such-folder/saved.opf");
    outcome = Run({"--save-settings", blocked, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.err.starts_with("Can NOT save the file \"" + blocked + "\". (")) << outcome.err;

    // So is anything that is not a regular file: a named pipe stays one.
    const std::string pipe = dir.Path("pipe.opf");
    // Opening a pipe for writing waits for a reader, and none comes here, so the type has to be
    // checked before a blocking open.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    outcome = Run({"--save-settings", pipe, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.err.starts_with("Can NOT save the file \"" + pipe + "\". (")) << outcome.err;
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

}  // namespace
