// kestrova-batch run as a separate process, the way scripts use it.
#include <filesystem>

#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/record/project_config.h"
#include "core/resources/string_table.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::string LastLine() const
    {
        std::string text = out;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto newline = text.rfind('\n');
        return newline == std::string::npos ? text : text.substr(newline + 1);
    }
};

class KestrovaBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.Path("home"));
        std::filesystem::create_directory(dir.Path("in"));
        std::filesystem::create_directory(Out());
        record = DefaultProjectConfig();
        SetFieldText(record.outputFolder, Out());
        record.formatIndex = 5;  // PNG
        record.newWidth = 10;
        record.newHeight = 10;
        record.askBeforeOverwrite = 0;
    }

    std::string Out(const std::string& name = {}) const { return name.empty() ? dir.Path("out") : dir.Path("out/" + name); }

    std::string Source(const std::string& name)
    {
        const std::string path = dir.Path("in/" + name);
        EXPECT_TRUE(WriteTestImage(path, 40, 20));
        return path;
    }

    std::string SaveRecord()
    {
        const std::string path = dir.Path("settings.opf");
        EXPECT_TRUE(WriteFileBytes(path, std::string(reinterpret_cast<const char*>(&record), sizeof record)));
        return path;
    }

    void Start(QProcess& process, const std::vector<std::string>& args)
    {
        QStringList arguments;
        for (const std::string& arg : args)
            arguments << QString::fromStdString(arg);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The default output folder lives in the home folder: keep it inside the test's.
        environment.insert("HOME", QString::fromStdString(dir.Path("home")));
        // The desktop program's stored settings: a store of the test's own.
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(-1));
    }

    static Outcome Finish(QProcess& process)
    {
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(-1));
        Outcome outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = process.readAllStandardOutput().toStdString();
        outcome.err = process.readAllStandardError().toStdString();
        return outcome;
    }

    Outcome Run(const std::vector<std::string>& args, const std::string& input = {})
    {
        QProcess process;
        Start(process, args);
        process.write(input.data(), static_cast<qint64>(input.size()));
        return Finish(process);
    }

    static int Width(const std::string& path)
    {
        const ImagePtr image = ProbeImage(path, true);
        return image ? static_cast<int>(image->columns) : 0;
    }

    static std::string Text(int id) { return LoadStringUtf8(id).toStdString(); }

    TempDir dir;
    ProjectConfig record{};
};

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

    // A file that is no picture never joins the run, as in the desktop list; --quiet leaves only
    // the totals on stdout, and the file left out is still named on stderr.
    outcome = Run({"--settings=" + settings, "--quiet", dir.Path("in/broken.png"), a});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "Succeeds:1, Fails:0\n");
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

TEST_F(KestrovaBatchTest, ARelativeOutputFolderIsMadeBesideTheFirstFile)
{
    SetFieldText(record.outputFolder, "small/ones");
    const std::string a = Source("a.png");
    const Outcome outcome = Run({"--settings", SaveRecord(), a});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "kestrova-batch: creating output folder \"" + dir.Path("in/small/ones") + "\"\n");
    EXPECT_EQ(Width(dir.Path("in/small/ones/a.png")), 10);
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
        EXPECT_EQ(outcome.err, "Can NOT load the file \"" + path + "\".\n");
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
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 42);

    outcome = Run({"--show-settings", "--settings", dir.Path("short.opf")});
    EXPECT_NE(outcome.out.find("\nname = holiday\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\nrename = 0\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\nnewWidth = 640\n"), std::string::npos);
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
    };
    const Case cases[] = {
        {{"--overwrite", "yes"}, "", {true, true, true}, 3},
        {{"--overwrite", "no"}, "", {false, false, false}, 3},
        {{}, "", {false, false, false}, 3},  // not a terminal: no
        {{"--overwrite", "ask"}, "n\nmaybe\ne\n", {false, true, true}, 3},
        {{"--overwrite", "ask"}, "y\nc\n", {true, false, false}, 2},
        {{"--overwrite", "ask"}, "", {false, false, false}, 1},  // input ends: Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(WriteFileBytes(Out(name), "old"));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--settings", settings});
        args.insert(args.end(), sources.begin(), sources.end());
        const Outcome outcome = Run(args, c.input);
        const int replaced = static_cast<int>(std::count(c.replaced.begin(), c.replaced.end(), true));
        EXPECT_EQ(outcome.exitCode, replaced == 3 ? 0 : 1);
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
        }
    }
}

// The first source is a pipe, so the run waits inside file 1 until the test lets it go on; SIGINT
// arrives there and the run ends before file 2.
// The run is held at the overwrite question of file 1, so the signal lands at a known point: the
// file is skipped, nothing after it starts, and the totals are still printed.
TEST_F(KestrovaBatchTest, SigintStopsTheRunAndStillPrintsTheTotals)
{
    record.askBeforeOverwrite = 1;
    const std::string first = Source("a.png");
    const std::string later = Source("b.png");
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    QProcess process;
    Start(process, {"--overwrite", "ask", "--settings", SaveRecord(), first, later});
    process.setReadChannel(QProcess::StandardError);
    std::string question;
    while (question.find("overwrite?") == std::string::npos && process.waitForReadyRead(-1))
        question += process.readAllStandardError().toStdString();
    ASSERT_NE(question.find("overwrite?"), std::string::npos);
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 130);
    EXPECT_EQ(outcome.LastLine(), "Succeeds:0, Fails:1");
    EXPECT_EQ(outcome.out.find("2/2"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Out("a.png")), "old");
    EXPECT_FALSE(std::filesystem::exists(Out("b.png")));
}

// What the desktop program stored is what the command uses when no settings file is named.
TEST_F(KestrovaBatchTest, WithoutSettingsTheStoredSettingsApply)
{
    const std::string a = Source("a.png");
    QSettings store(QString::fromStdString(dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf")), QSettings::IniFormat);
    store.setValue(QStringLiteral("PROJECT_CONFIG/item_0000"),
                   QByteArray(reinterpret_cast<const char*>(&record), sizeof record));
    store.sync();
    ASSERT_EQ(store.status(), QSettings::NoError);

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
    EXPECT_EQ(outcome.err, "Can NOT save the file \"" + blocked + "\".\n");

    // So is anything that is not a regular file: a named pipe stays one.
    const std::string pipe = dir.Path("pipe.opf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    outcome = Run({"--save-settings", pipe, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "Can NOT save the file \"" + pipe + "\".\n");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// Folders are searched with their sub-folders; what is not an image is left out and named, with
// control characters in its name shown as '?', and the files run in name order.
TEST_F(KestrovaBatchTest, FoldersExpandAndLeftOutFilesAreNamed)
{
    std::filesystem::create_directories(dir.Path("in/sub"));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/b10.png"), 40, 20));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/b2.png"), 40, 20));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/notes.txt"), "text"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/fake\nline.png"), "not a picture"));

    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--quiet"}, {"--verbose"}}) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--settings", SaveRecord(), dir.Path("in")});
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(Width(Out("b2.png")), 10);
        EXPECT_EQ(Width(Out("b10.png")), 10);
        if (options.empty()) {
            EXPECT_LT(outcome.out.find("b2.png"), outcome.out.find("b10.png"));
        }
        EXPECT_EQ(outcome.err, "kestrova-batch: not converted: " + dir.Path("in/fake?line.png") +
                                   ": improper image header `" + dir.Path("in/fake?line.png") + "'\n" +
                                   "kestrova-batch: not converted: " + dir.Path("in/notes.txt") +
                                   ": not a supported image type\n");
    }

    const Outcome quiet = Run({"--settings", SaveRecord(), dir.Path("in/notes.txt")});
    EXPECT_EQ(quiet.exitCode, 2);
    EXPECT_EQ(quiet.err, "kestrova-batch: not converted: " + dir.Path("in/notes.txt") + ": not a supported image type\n" +
                             Text(IDS_NO_FILES) + "\n");
}

TEST_F(KestrovaBatchTest, BadCommandLinesAreRefusedWithUsage)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--overwrite", "maybe", "a.png"}, {"--frobnicate"}, {"--settings"}, {"--show-settings", "a.png"},
             {"--save-settings", "x.opf", "a.png"}, {"--save-settings"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find("usage: kestrova-batch"), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

}  // namespace
