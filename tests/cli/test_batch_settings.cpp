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

namespace {

// Relative paths are taken from the working folder, like the list's full paths.
TEST_F(KestrovaBatchTest, WithoutSettingsTheDefaultsOfTheDesktopProgramApply)
{
    Source("a.png");
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(dir.Path("in")));
    Start(process, {"a.png"});
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::string folder = dir.Path("home/VNT Kestrova Ouput");
    EXPECT_NE(outcome.err.find("creating output folder \"" + folder + "\""), std::string::npos) << outcome.err;
    // JPEG, shrunk to fit 640x480 only when larger: the 40x20 source keeps its size.
    EXPECT_EQ(Width(folder + "/a.jpg"), 40);
}

struct CheckCase {
    const char* name;
    void (*change)(ProjectConfig&);
    std::string expected;  // stderr
};

TEST_F(KestrovaBatchTest, ChecksBeforeTheRunRefuseWithTheirMessages)
{
    const std::string blocker = dir.Path("file-in-the-way");
    ASSERT_TRUE(WriteFileBytes(blocker, "x"));
    const std::string a = Source("a.png");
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
        SetUp();
        c.change(record);
        std::string expected = c.expected + "\n";
        if (c.expected.empty()) {
            SetFieldText(record.outputFolder, blocker + "/out");
            expected = "kestrova-batch: creating output folder \"" + blocker + "/out\"\n" +
                       "Failed to create the folder \"" + blocker + "/out\".\n";
        }
        const Outcome outcome = Run({"--settings", SaveRecord(), a});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }

    const Outcome empty = Run({"--settings", SaveRecord()});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.err, Text(IDS_NO_FILES) + "\n");
}

TEST_F(KestrovaBatchTest, UnreadableSettingsAreRefusedWithMessage118)
{
    std::string wrong(reinterpret_cast<const char*>(&record), sizeof record);
    wrong[0] = 'X';
    const std::string wrongPath = dir.Path("wrong.opf");
    ASSERT_TRUE(WriteFileBytes(wrongPath, wrong));
    for (const std::string& path : {wrongPath, dir.Path("missing.opf"), dir.Path("in")}) {
        const Outcome outcome = Run({"--settings", path, Source("a.png")});
        EXPECT_EQ(outcome.exitCode, 2) << path;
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
    ASSERT_TRUE(WriteFileBytes(dir.Path("long.opf"), bytes + "trailing bytes"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("short.opf"), bytes.substr(0, 100)));

    Outcome outcome = Run({"--show-settings", "--settings", dir.Path("long.opf")});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const std::string& line : std::vector<std::string>{
             "magic = 0x73618372", "name = holiday", "rename = 1", "formatIndex = 5", "outputFormat.extension = png",
          "outputFolder = " + Out(), "folderHistory[0] = ", "folderHistory[1] = /second", "patternHistory[7] = last#",
          "scale = 0.25", "newWidth = 10", "sidePixels = 640", "sequenceStart = 1"})
        EXPECT_NE(("\n" + outcome.out).find("\n" + line + "\n"), std::string::npos) << line;
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 51);

    outcome = Run({"--show-settings", "--settings", dir.Path("short.opf")});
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
    EXPECT_EQ(Width(Out("a.png")), 10);
}

// A store that is a named pipe would block the command for good: it stays unopened, the defaults
// apply, and one line says so.
TEST_F(KestrovaBatchTest, AStoreThatIsNotARegularFileGivesTheDefaultsWithOneWarning)
{
    const Outcome withoutStore = Run({"--show-settings"});
    ASSERT_EQ(withoutStore.exitCode, 0);
    EXPECT_EQ(withoutStore.err, "");
    const std::string store = dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf");
    std::filesystem::create_directories(dir.Path("config/tarn-eko Kstrova 1.2"));
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);

    const Outcome outcome = Run({"--show-settings"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, withoutStore.out);
    EXPECT_EQ(outcome.err, "kestrova-batch: the settings store \"" + store + "\" is not a regular file; using the defaults\n");
    EXPECT_TRUE(std::filesystem::is_fifo(store));
}

// A pattern from a settings file never writes outside the output folder.
TEST_F(KestrovaBatchTest, ARenamePatternWithASeparatorIsRefusedBeforeTheRun)
{
    record.rename = 1;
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
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    outcome = Run({"--save-settings", pipe, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.err.starts_with("Can NOT save the file \"" + pipe + "\". (")) << outcome.err;
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

}  // namespace
