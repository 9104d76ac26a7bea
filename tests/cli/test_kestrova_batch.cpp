// kestrova-batch run as a separate process, the way scripts use it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/decoding/decoder_pool.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/source_file.h"
#include "core/record/application_identity.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/resources/string_table.h"
#include "core/settings/settings_file.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

// Failures show options as they are stored.
void PrintTo(const OutputOptions& options, std::ostream* out)
{
    *out << "{";
    for (const auto& [key, value] : ToPairs(options))
        *out << ' ' << key << '=' << value;
    *out << " }";
}

namespace {

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += arg + " ";
    return text;
}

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
        for (const auto& [name, value] : extraEnvironment)
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        if (!workingFolder.empty())
            process.setWorkingDirectory(QString::fromStdString(workingFolder));
        // The command keeps a signal ignored that it was started with ignored, and a test runner
        // started in the background may pass SIGINT on ignored: start from the defaults.
        process.setChildProcessModifier([ignored = ignoredSignal, output = childStdout] {
            for (const int number : {SIGINT, SIGTERM, SIGHUP})
                signal(number, number == ignored ? SIG_IGN : SIG_DFL);
            if (output >= 0)
                dup2(output, STDOUT_FILENO);
        });
        if (shellLine.empty()) {
            process.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
        } else {
            arguments.prepend(QStringLiteral(KESTROVA_BATCH_PATH));
            arguments.prepend(QString::fromStdString(shellLine + " && exec \"$0\" \"$@\""));
            arguments.prepend(QStringLiteral("-c"));
            arguments.prepend(QStringLiteral("/bin/sh"));
            for (auto program = wrapper.rbegin(); program != wrapper.rend(); ++program)
                arguments.prepend(QString::fromStdString(*program));
            const QString program = arguments.takeFirst();
            process.start(program, arguments);
        }
        ASSERT_TRUE(process.waitForStarted(-1));
    }

    // Reads stderr until `text` has appeared in it; false when the process ended first.
    static bool WaitForError(QProcess& process, const std::string& text)
    {
        process.setReadChannel(QProcess::StandardError);
        std::string seen;
        while (seen.find(text) == std::string::npos && process.waitForReadyRead(-1))
            seen += process.readAllStandardError().toStdString();
        return seen.find(text) != std::string::npos;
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

    // The desktop program's store, holding the record and `options` as its current settings.
    void Store(const OutputOptions& options = {})
    {
        QSettings store(QString::fromStdString(dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf")),
                        QSettings::IniFormat);
        store.setValue(QStringLiteral("PROJECT_CONFIG/item_0000"),
                       QByteArray(reinterpret_cast<const char*>(&record), sizeof record));
        for (const auto& [key, value] : ToPairs(options))
            store.setValue(QString::fromStdString("OUTPUT_OPTIONS/item_0000/" + key), QString::fromStdString(value));
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }

    static int Width(const std::string& path)
    {
        const ImagePtr image = ProbeImage(path, true);
        return image ? static_cast<int>(image->columns) : 0;
    }

    // Read by a decoding worker, as the program reads: AVIF decoders keep memory for the life of
    // the process that loaded them, which a sanitized test process would report.
    static std::string SizeOf(const std::string& path)
    {
        const SourceFile source(path);
        const HeaderResult read = DecoderPool::Shared().Acquire()->ReadHeader(source);
        return read.header ? std::to_string(read.header->width) + "x" + std::to_string(read.header->height)
                           : "unreadable";
    }

    static std::string Text(int id) { return LoadStringUtf8(id).toStdString(); }

    TempDir dir;
    ProjectConfig record{};
    std::vector<std::pair<QString, QString>> extraEnvironment;
    int ignoredSignal = 0;      // a signal the command starts with ignored, as under nohup
    int childStdout = -1;       // where the command's stdout goes instead of the test's pipe
    std::string shellLine;      // run by sh before the command, in the same process
    std::vector<std::string> wrapper;  // the command line that runs that sh, e.g. in namespaces
    std::string workingFolder;  // the command's current folder; empty: the test's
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
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 49);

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

// The run is held at the overwrite question of file 1, so the signal lands at a known point: the
// question gives up (the file is kept), nothing after it starts, and the totals are still printed.
// A signal the command was started with ignored stays ignored: the question waits for its answer
// and the run goes on.
TEST_F(KestrovaBatchTest, AFirstSignalStopsTheRunWithTheTotalsAndExits128PlusItsNumber)
{
    record.askBeforeOverwrite = 1;
    const std::string settings = SaveRecord();
    const std::string first = Source("a.png");
    const std::string later = Source("b.png");
    const struct {
        const char* name;
        int signal;
        bool ignoredAtStart;
        std::string reply;  // typed after the signal
        int exitCode;
        std::string totals;
        bool laterConverted;
    } cases[] = {
        {"SIGINT", SIGINT, false, "", 130, "Succeeds:0, Fails:1", false},
        {"SIGTERM", SIGTERM, false, "", 143, "Succeeds:0, Fails:1", false},
        {"SIGHUP", SIGHUP, false, "", 129, "Succeeds:0, Fails:1", false},
        {"SIGHUP under nohup", SIGHUP, true, "n\n", 1, "Succeeds:1, Fails:1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Out("b.png"));
        ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
        ignoredSignal = c.ignoredAtStart ? c.signal : 0;
        QProcess process;
        Start(process, {"--overwrite", "ask", "--settings", settings, first, later});
        ASSERT_TRUE(WaitForError(process, "overwrite?"));
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), c.signal), 0);
        process.write(c.reply.data(), static_cast<qint64>(c.reply.size()));
        const Outcome outcome = Finish(process);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.LastLine(), c.totals);
        EXPECT_EQ(outcome.out.find("2/2") != std::string::npos, c.laterConverted);
        EXPECT_EQ(ReadFileBytes(Out("a.png")), "old");
        EXPECT_EQ(std::filesystem::exists(Out("b.png")), c.laterConverted);
    }
}

// A second signal does not end the process as the default action would: the run abandons what
// is under way, removes its temporary files and still prints the totals.
TEST_F(KestrovaBatchTest, ASecondSignalStillEndsWithTheTotalsAndNoTemporaryFiles)
{
    record.askBeforeOverwrite = 1;
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    QProcess process;
    Start(process, {"--overwrite", "ask", "--settings", SaveRecord(), Source("a.png"), Source("b.png")});
    ASSERT_TRUE(WaitForError(process, "overwrite?"));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 130);
    EXPECT_TRUE(outcome.LastLine().starts_with("Succeeds:0, Fails:")) << outcome.out;
    EXPECT_EQ(ReadFileBytes(Out("a.png")), "old");
    EXPECT_FALSE(std::filesystem::exists(Out("b.png")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 1);
}

// A full disk fails the file that met it and ends the run with one message naming the folder,
// instead of failing every file after it one by one. The disk is a small tmpfs of a private mount
// namespace, so the test needs no rights beyond those of an unprivileged user namespace.
TEST_F(KestrovaBatchTest, AFullDiskStopsTheRunWithOneMessageAndExit1)
{
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user and mount namespaces here (unshare -rm refused)";
    record.resize = 0;
    record.formatIndex = 1;  // BMP: 600 x 600 takes about 1 MB, the disk holds 300 KB
    const std::string big = dir.Path("in/big.png");
    ASSERT_TRUE(WriteTestImage(big, 600, 600));
    const std::string small = Source("small.png");
    wrapper = {"unshare", "-rm"};
    shellLine = "mount -t tmpfs -o size=300k tmpfs '" + Out() + "'";
    const Outcome outcome = Run({"--settings", SaveRecord(), big, small});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.LastLine(), "Succeeds:0, Fails:1");
    EXPECT_NE(outcome.err.find("kestrova-batch: the disk of " + Out() + " is full ("), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find(small), std::string::npos) << "a file after the full disk was tried";
}

// Loading probes files through links in a private temp folder, which goes when the process ends
// normally. The load is held where the test wants it: its report of left-out files fills the
// stderr pipe, which the test stops reading once the first report came.
TEST_F(KestrovaBatchTest, ASignalWhileLoadingEndsTheLoadAndLeavesNoTempFolder)
{
    ASSERT_TRUE(WriteTestImage(dir.Path("in/a[1].png"), 40, 20));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/b.txt"), ""));
    // Far more report than a pipe holds, however much the test has read.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(WriteFileBytes(dir.Path("in/x" + std::to_string(10000 + i) + ".txt"), ""));
    const std::string temp = dir.Path("tmp");
    std::filesystem::create_directory(temp);
    extraEnvironment = {{"TMPDIR", QString::fromStdString(temp)}};
    QProcess process;
    Start(process, {"--verbose", "--settings", SaveRecord(), dir.Path("in")});
    ASSERT_TRUE(WaitForError(process, dir.Path("in/b.txt") + ": not a supported image type"));
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 143);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:0\n");
    EXPECT_EQ(outcome.err.find("x12999.txt"), std::string::npos) << "the load went on to its end";
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

// A file list whose writer stalls cannot hold off a signal: the list is a FIFO whose writer the
// test holds open without writing, once the command has opened it (the writer's open returns only
// then), and the signal ends the run with the totals while the writer is still there.
TEST_F(KestrovaBatchTest, ASignalWhileAFileListStallsEndsTheRun)
{
    const std::string fifo = dir.Path("list");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    QProcess process;
    Start(process, {"--settings", SaveRecord(), "--files-from", fifo});
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const Outcome outcome = Finish(process);
    close(writer);
    EXPECT_EQ(outcome.exitCode, 130);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:0\n");
    EXPECT_EQ(outcome.err, "");
}

// Progress lines go to a pipe whose reader goes away after the first (as with "| head -1"). The
// run is held at the question of file 1 until the reader is gone, so the next line meets the
// closed pipe: file 2, already started, finishes, file 3 never starts, and the totals go to stderr.
TEST_F(KestrovaBatchTest, AClosedOutputStopsTheRunAndTheTotalsGoToStderr)
{
    record.askBeforeOverwrite = 1;
    const std::vector<std::string> sources = {Source("a.png"), Source("b.png"), Source("c.png")};
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    int progress[2];
    ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
    childStdout = progress[1];
    QProcess process;
    std::vector<std::string> args = {"--overwrite", "ask", "--settings", SaveRecord()};
    args.insert(args.end(), sources.begin(), sources.end());
    Start(process, args);
    close(progress[1]);
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos && read(progress[0], &c, 1) == 1)
        line += c;
    close(progress[0]);
    EXPECT_EQ(line, "1/3 " + Out("a.png") + "\n");
    process.write("y\n");
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.ends_with("Succeeds:2, Fails:0\n")) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Width(Out("a.png")), 10);
    EXPECT_EQ(Width(Out("b.png")), 10);
    EXPECT_FALSE(std::filesystem::exists(Out("c.png")));
}

// Under a file size limit the write that passes it fails with its error instead of ending the
// process: that file fails with a reason, leaves nothing behind, and the others convert.
TEST_F(KestrovaBatchTest, AFileSizeLimitFailsOnlyTheFileThatPassesIt)
{
    record.resize = 0;
    record.formatIndex = 1;  // BMP: the size follows from width and height alone
    const std::string big = dir.Path("in/big.png");
    ASSERT_TRUE(WriteTestImage(big, 600, 600));
    const std::string small = Source("small.png");
    shellLine = "ulimit -f 100";
    const Outcome outcome = Run({"--settings", SaveRecord(), big, small});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.LastLine(), "Succeeds:1, Fails:1");
    EXPECT_TRUE(outcome.err.starts_with("kestrova-batch: not converted: " + big + ": ")) << outcome.err;
    EXPECT_EQ(Width(Out("small.bmp")), 40);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 1);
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
    EXPECT_EQ(outcome.err, "Can NOT save the file \"" + blocked + "\".\n");

    // So is anything that is not a regular file: a named pipe stays one.
    const std::string pipe = dir.Path("pipe.opf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    outcome = Run({"--save-settings", pipe, "--settings", SaveRecord()});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, "Can NOT save the file \"" + pipe + "\".\n");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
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

// Every file under the folders a run may write to, by path below the test's folder: its size and
// pixels as the library reads them, and whether it kept its source's modification time.
using Snapshot = std::map<std::string, std::string>;

const auto kSourceTime = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 31));

std::string PixelText(const std::string& path)
{
    const ImagePtr image = ProbeImage(path, false);
    if (!image)
        return "unreadable";
    SignatureImage(image.get());
    const char* signature = GetImageProperty(image.get(), "signature");
    return std::to_string(image->columns) + "x" + std::to_string(image->rows) + " " + (signature ? signature : "");
}

class BatchFlagsTest : public KestrovaBatchTest {
protected:
    void SetUp() override
    {
        KestrovaBatchTest::SetUp();
        // Away from the defaults, so that a flag that resets something to them shows.
        record.matchLongSides = 1;
        record.keepAspect = 0;
        record.noEnlarge = 0;
        record.rename = 1;
        SetFieldText(record.renamePattern, "*_k");
        workingFolder = dir.Path();
    }

    // Sources made afresh, dated long ago, and no outputs anywhere.
    void FreshSources()
    {
        for (const char* folder : {"in", "out", "other"})
            std::filesystem::remove_all(dir.Path(folder));
        std::filesystem::create_directory(dir.Path("in"));
        std::filesystem::create_directory(Out());
        for (const auto& [name, width, height] : {std::tuple{"a.jpg", 40, 20}, std::tuple{"b.jpg", 20, 40}}) {
            ASSERT_TRUE(WriteTestImage(dir.Path("in/") + name, width, height));
            std::filesystem::last_write_time(dir.Path("in/") + name, kSourceTime);
        }
    }

    Snapshot Take() const
    {
        Snapshot files;
        for (const char* folder : {"in", "out", "other"}) {
            if (!std::filesystem::exists(dir.Path(folder)))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path(folder)))
                if (entry.is_regular_file())
                    files[std::filesystem::relative(entry.path(), dir.Path()).string()] =
                        PixelText(entry.path().string()) +
                        (entry.last_write_time() == kSourceTime ? " source time" : " new time");
        }
        return files;
    }

    // The files a run with `args` leaves, from fresh sources.
    Snapshot RunOnFreshSources(std::vector<std::string> args)
    {
        FreshSources();
        args.push_back(dir.Path("in"));
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return Take();
    }

    // Every file and folder under the test's folder, settings store included.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct FlagCase {
    std::vector<std::string> flags;
    std::function<void(ProjectConfig&)> change;  // the same in the settings file
};

TEST_F(BatchFlagsTest, EachFlagGivesTheOutputsOfTheSameChangeInASettingsFile)
{
    const std::string other = dir.Path("other");
    const FlagCase cases[] = {
        {{"-o", "other"}, [&](ProjectConfig& r) { SetFieldText(r.outputFolder, other); }},
        {{"--output=" + other}, [&](ProjectConfig& r) { SetFieldText(r.outputFolder, other); }},
        {{"--beside"}, [](ProjectConfig& r) { r.changeFolder = 0; }},
        {{"--beside", "--no-beside"}, [](ProjectConfig&) {}},
        {{"--format", "JPEG"}, [](ProjectConfig& r) { r.formatIndex = 0; }},
        {{"--format", "tiff"}, [](ProjectConfig& r) { r.formatIndex = 4; }},
        {{"--format", "same"}, [](ProjectConfig& r) { r.changeFormat = 0; }},
        {{"--fit", "30x15"},
         [](ProjectConfig& r) {
             r.newWidth = 30;
             r.newHeight = 15;
             r.matchLongSides = 0;
             r.keepAspect = 1;
             r.noEnlarge = 1;
         }},
        {{"--long-sides", "--fit", "30X15", "--stretch", "--enlarge"},
         [](ProjectConfig& r) {
             r.newWidth = 30;
             r.newHeight = 15;
         }},
        {{"--no-long-sides", "--no-stretch", "--no-enlarge"},
         [](ProjectConfig& r) {
             r.matchLongSides = 0;
             r.keepAspect = 1;
             r.noEnlarge = 1;
         }},
        {{"--scale", "50%"}, [](ProjectConfig& r) { r.resizeMode = Percentage; r.scale = 0.5f; }},
        {{"--scale", "1.5"}, [](ProjectConfig& r) { r.resizeMode = Percentage; r.scale = 1.5f; }},
        {{"--side", "long:25"}, [](ProjectConfig& r) { r.resizeMode = OneSide; r.side = LongSide; r.sidePixels = 25; }},
        {{"--side=Height:8"}, [](ProjectConfig& r) { r.resizeMode = OneSide; r.side = Height; r.sidePixels = 8; }},
        {{"--no-resize"}, [](ProjectConfig& r) { r.resize = 0; }},
        {{"--rename", "$p_##", "--start", "7"},
         [](ProjectConfig& r) {
             SetFieldText(r.renamePattern, "$p_##");
             r.sequenceStart = 7;
         }},
        {{"--no-rename"}, [](ProjectConfig& r) { r.rename = 0; }},
        {{"--keep-dates"}, [](ProjectConfig& r) { r.keepDateTime = 1; }},
    };
    const std::string base = SaveRecord();
    const Snapshot unchanged = RunOnFreshSources({"--settings", base});
    ASSERT_EQ(unchanged.size(), 4u);
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(Joined(c.flags));
        std::vector<std::string> args{"--settings", base};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Snapshot flagged = RunOnFreshSources(args);

        ProjectConfig changed = record;
        c.change(changed);
        const std::string changedPath = dir.Path("changed.opf");
        ASSERT_TRUE(WriteFileBytes(changedPath, std::string(reinterpret_cast<const char*>(&changed), sizeof changed)));
        const Snapshot fromFile = RunOnFreshSources({"--settings", changedPath});
        EXPECT_EQ(flagged, fromFile);
        EXPECT_EQ(flagged.size(), 4u);
        if (c.flags != std::vector<std::string>{"--beside", "--no-beside"}) {
            EXPECT_NE(flagged, unchanged);
        }
    }
}

// The stored settings are ignored with --defaults, and --save-settings writes the record with the
// flags over it.
TEST_F(BatchFlagsTest, DefaultsIgnoreTheStoreAndFlagsAreSavedWithTheRecord)
{
    Store();
    const auto shown = [](const Outcome& outcome, const std::string& line) {
        return ("\n" + outcome.out).find("\n" + line + "\n") != std::string::npos;
    };

    EXPECT_TRUE(shown(Run({"--show-settings"}), "newWidth = 10"));
    const Outcome defaults = Run({"--show-settings", "--defaults"});
    EXPECT_TRUE(shown(defaults, "newWidth = 640"));
    EXPECT_TRUE(shown(defaults, "formatIndex = 0"));

    const std::string saved = dir.Path("saved.opf");
    const Outcome save = Run({"--save-settings", saved, "--defaults", "--fit", "30x15", "--format", "png", "-o", "other",
                              "--rename", "x#", "--start", "9", "--keep-dates", "--no-ask-overwrite"});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const Outcome reloaded = Run({"--show-settings", "--settings", saved});
    for (const std::string& line : std::vector<std::string>{
             "newWidth = 30", "newHeight = 15", "formatIndex = 5", "outputFormat.extension = png",
          "outputFolder = " + dir.Path("other"), "rename = 1", "renamePattern = x#", "sequenceStart = 9",
          "keepDateTime = 1", "askBeforeOverwrite = 0", "scale = 0.5"})
        EXPECT_TRUE(shown(reloaded, line)) << line << "\n" << reloaded.out;
}

struct BadValueCase {
    std::vector<std::string> args;
    std::string message;  // the first line on stderr, after "kestrova-batch: "
};

struct OptionFlagCase {
    std::vector<std::string> flags;
    std::function<void(ProjectConfig&, OutputOptions&)> change;  // to the stored settings
};

// The output-option flags go over the stored options as the record flags go over the record,
// whatever their order; the saved file holds what --show-settings shows.
TEST_F(BatchFlagsTest, OutputOptionFlagsGoOverTheStoredOptionsAndAreSaved)
{
    record.formatIndex = 0;  // JPEG's row, which webp and avif ride on
    OutputOptions stored;
    stored.format = "webp";
    stored.jpegQuality = 90;
    stored.webpQuality = 40;
    stored.progressive = true;
    stored.metadata = MetadataPolicy::Remove;
    stored.toSrgb = true;
    Store(stored);
    using Record = ProjectConfig;
    using Options = OutputOptions;
    const OptionFlagCase cases[] = {
        {{}, [](Record&, Options&) {}},
        {{"--quality", "75"}, [](Record&, Options& o) { o.webpQuality = 75; }},
        {{"--format", "JPEG", "--quality=default"}, [](Record&, Options& o) { o.format.clear(); o.jpegQuality = 0; }},
        {{"--quality", "55", "--format", "avif"}, [](Record&, Options& o) { o.format = "avif"; o.avifQuality = 55; }},
        {{"--format", "png", "--quality", "80", "--format", "webp"}, [](Record&, Options& o) { o.webpQuality = 80; }},
        {{"--format", "png"}, [](Record& r, Options& o) { r.formatIndex = 5; o.format.clear(); }},
        {{"--format", "same"}, [](Record& r, Options& o) { r.changeFormat = 0; o.format.clear(); }},
        {{"--no-progressive", "--no-srgb", "--keep-metadata"},
         [](Record&, Options& o) {
             o.progressive = false;
             o.toSrgb = false;
             o.metadata = MetadataPolicy::Keep;
         }},
        {{"--strip", "--strip-all"}, [](Record&, Options& o) { o.metadata = MetadataPolicy::RemoveAll; }},
        {{"--strip-all", "--keep-metadata", "--strip"}, [](Record&, Options&) {}},
        {{"--defaults", "--progressive", "--srgb", "--strip-all", "--quality", "30"},
         [](Record& r, Options& o) {
             r = DefaultProjectConfig();
             o = {};
             o.jpegQuality = 30;
             o.progressive = true;
             o.metadata = MetadataPolicy::RemoveAll;
             o.toSrgb = true;
         }},
    };
    const std::string saved = dir.Path("saved.opf");
    for (const OptionFlagCase& c : cases) {
        SCOPED_TRACE(Joined(c.flags));
        std::vector<std::string> args{"--save-settings", saved};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Outcome save = Run(args);
        ASSERT_EQ(save.exitCode, 0) << save.err;

        ProjectConfig expectedRecord = record;
        OutputOptions expected = stored;
        c.change(expectedRecord, expected);
        ProjectConfig read = DefaultProjectConfig();
        OutputOptions readOptions;
        ASSERT_TRUE(ReadSettingsFile(read, readOptions, saved));
        EXPECT_EQ(readOptions, expected);
        EXPECT_EQ(read.formatIndex, expectedRecord.formatIndex);
        EXPECT_EQ(read.changeFormat, expectedRecord.changeFormat);

        args.erase(args.begin(), args.begin() + 2);
        args.insert(args.begin(), "--show-settings");
        EXPECT_EQ(Run(args).out, Run({"--show-settings", "--settings", saved}).out);
    }

    const std::string shown = Run({"--show-settings"}).out;
    EXPECT_NE(shown.find("\noptions.format = webp\noptions.jpegQuality = 90\noptions.webpQuality = 40\n"
                         "options.avifQuality = default\noptions.progressive = 1\noptions.metadata = remove\n"
                         "options.toSrgb = 1\n"),
              std::string::npos)
        << shown;
}

// A quality belongs to the format the outputs get, as the whole command line and the settings
// leave it: where that format has none, the flag is refused before anything is run or saved.
TEST_F(BatchFlagsTest, AQualityForOutputsWithoutOneIsRefused)
{
    Store();  // PNG outputs
    const std::string a = Source("a.png");
    const std::string saved = dir.Path("saved.opf");
    const std::string keepsFormats = "--quality: the outputs keep their sources' formats; choose one with --format";
    const BadValueCase cases[] = {
        {{"--quality", "80", a}, "--quality: png outputs have no quality setting (jpg, webp and avif have one)"},
        {{"--quality", "default", "--format", "bmp", "--show-settings"},
         "--quality: bmp outputs have no quality setting (jpg, webp and avif have one)"},
        {{"--format", "webp", "--quality", "80", "--format", "same", "--save-settings", saved}, keepsFormats},
        {{"--defaults", "--format", "same", "--quality", "80", a}, keepsFormats},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, "kestrova-batch: " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

TEST_F(BatchFlagsTest, BadValuesAreRefusedNamingTheFlagBeforeAnythingRuns)
{
    const std::string a = Source("a.png");
    const std::string longText(260, 'x');
    const std::string pixels = "give WIDTHxHEIGHT in pixels, each from 1 to 999999999";
    const std::string factor = "give a factor from 0.01 to 99999.00 (0.5 halves each side) or a percentage such as 50%";
    const std::string side = "give width, height, long or short, a colon and pixels from 1 to 999999999 (long:800)";
    const std::string quality = "give a whole number from 1 to 100, or default for the library's choice";
    const std::string share = "give K/N, whole numbers with 1 <= K <= N (2/8: the second of eight shares)";
    const BadValueCase cases[] = {
        {{"--fit", "0x10"}, "--fit \"0x10\": " + pixels},
        {{"--fit", "1000000000x10"}, "--fit \"1000000000x10\": " + pixels},
        {{"--fit", "800"}, "--fit \"800\": " + pixels},
        {{"--fit", "+8x8"}, "--fit \"+8x8\": " + pixels},
        {{"--scale", "0.001"}, "--scale \"0.001\": " + factor},
        {{"--scale", "100000"}, "--scale \"100000\": " + factor},
        {{"--scale", "half"}, "--scale \"half\": " + factor},
        {{"--scale", "0%"}, "--scale \"0%\": " + factor},
        {{"--side", "diagonal:10"}, "--side \"diagonal:10\": " + side},
        {{"--side", "long:0"}, "--side \"long:0\": " + side},
        {{"--side", "long"}, "--side \"long\": " + side},
        {{"--format", "heic"},
         "--format \"heic\": not an output format; use jpg, jpeg, bmp, gif, jp2, jpeg2000, tif, tiff, png, ico, icon, "
         "webp, avif, or same"},
        {{"--quality", "0"}, "--quality \"0\": " + quality},
        {{"--quality", "101"}, "--quality \"101\": " + quality},
        {{"--quality=best"}, "--quality \"best\": " + quality},
        {{"--rename", "x/#"}, "--rename \"x/#\": " + Text(IDS_RENAME_HAS_SEPARATOR)},
        {{"--rename", "plain"}, "--rename \"plain\": " + Text(IDS_RENAME_NEEDS_TOKEN)},
        {{"--rename", longText + "#"}, "--rename: Rename format \"" + longText + "#\" is too long."},
        {{"--start", "0"}, "--start \"0\": give the first number, from 1 to 999999999"},
        {{"--start", "1e3"}, "--start \"1e3\": give the first number, from 1 to 999999999"},
        {{"-o", ""}, "-o needs a folder"},
        {{"--output", "/" + longText}, "--output: Output folder \"/" + longText + "\" is too long."},
        {{"-o", longText.substr(0, 250)}, "-o: Output folder \"" + dir.Path(longText.substr(0, 250)) + "\" is too long."},
        {{"--fit", "10x10", "--side", "long:5"}, "--fit and --side choose different resizing: give one of them"},
        {{"--no-resize", "--scale", "2"}, "--no-resize and --scale choose different resizing: give one of them"},
        {{"--defaults", "--settings", "x.opf"}, "--settings and --defaults both choose the settings: give one of them"},
        {{"--dry-run", "--save-settings", "x.opf"}, "--save-settings takes no paths and no run options"},
        {{"--shard", "0/3"}, "--shard \"0/3\": " + share},
        {{"--shard", "4/3"}, "--shard \"4/3\": " + share},
        {{"--shard", "1/-2"}, "--shard \"1/-2\": " + share},
        {{"--shard", "2"}, "--shard \"2\": " + share},
        {{"--jobs", "0"}, "--jobs \"0\": give a whole number from 1 to 1024"},
        {{"--jobs", "1025"}, "--jobs \"1025\": give a whole number from 1 to 1024"},
        {{"--progress", "xml"}, "--progress \"xml\": give text or jsonl"},
        {{"--quiet", "--progress", "jsonl"}, "--quiet and --progress jsonl both choose the progress output: give one of them"},
        {{"--progress=jsonl", "--dry-run"}, "--dry-run prints lines of its own: --progress jsonl goes with a run"},
        {{"--files-from", "list"}, "--files-from names the files of the run: give no PATH with it"},
        {{"--null"}, "--null is about the list of --files-from: give that too"},
        {{"--shard", "1/2"},
         "--shard needs --files-from: the shares split one list, which every machine reads in the same order"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.push_back(a);
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "kestrova-batch: " + c.message);
        EXPECT_NE(outcome.err.find("\nusage: kestrova-batch"), std::string::npos);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

// Two sources that map to one name and an output that exists: every name is reported with its
// state, the run's own reason names the file it would refuse, and nothing is written anywhere.
TEST_F(BatchFlagsTest, ADryRunReportsExistingAndCollidingNamesAndWritesNothing)
{
    FreshSources();
    ASSERT_TRUE(WriteTestImage(dir.Path("in/a.png"), 30, 30));
    ASSERT_TRUE(WriteTestImage(dir.Path("in/frames.gif"), 8, 8, "xc:red"));
    ASSERT_TRUE(RunConvertCommand({"convert", dir.Path("in/frames.gif"), "xc:blue", dir.Path("in/frames.gif")}));
    ASSERT_TRUE(WriteFileBytes(Out("b_K.png"), "an earlier output"));
    const std::string settings = SaveRecord();
    const std::vector<std::string> before = Listing();

    Outcome outcome = Run({"--settings", settings, "--dry-run", dir.Path("in")});
    EXPECT_EQ(outcome.exitCode, 1);
    const std::string in = dir.Path("in/");
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + Out("a_K.png") + " (also written by " + in + "a.png)\n" +
                               in + "a.png -> " + Out("a_K.png") + " (also written by " + in + "a.jpg)\n" +
                               in + "b.jpg -> " + Out("b_K.png") + " (exists)\n" +
                               in + "frames.gif -> " + Out("frames_K-0.png") + " (new), " + Out("frames_K-1.png") + " (new)\n" +
                               "New:2, Existing:1, Colliding:2\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: would not convert: " + in + "a.png: " + Out("a_K.png") +
                               " is also the output of " + in + "a.jpg, earlier in this run\n");
    EXPECT_EQ(Listing(), before);

    // A name that is another source of the run collides too; a missing output folder is only
    // announced; all new names end with 0.
    ASSERT_TRUE(WriteTestImage(in + "X1.png", 8, 8));
    const std::vector<std::string> withX1 = Listing();
    outcome = Run({"--settings", settings, "--dry-run", "--beside", "--rename", "x#", in + "a.jpg", in + "X1.png"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + in + "X1.png (a source of this run)\n" + in + "X1.png -> " + in +
                               "X2.png (new)\nNew:1, Existing:0, Colliding:1\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: would not convert: " + in + "a.jpg: " + in +
                               "X1.png is a source of this run still to be read\n");
    outcome = Run({"--settings", settings, "--dry-run", "-o", "new/deeper", in + "a.jpg"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "would create " + dir.Path("new/deeper") + "\n" + in + "a.jpg -> " +
                               dir.Path("new/deeper/a_K.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    EXPECT_EQ(Listing(), withX1);

    // A given path the run could not convert makes the dry run end with 1 as the run would.
    outcome = Run({"--settings", settings, "--dry-run", in + "a.jpg", in + "missing.png"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, in + "a.jpg -> " + Out("a_K.png") + " (new)\nNew:1, Existing:0, Colliding:0\n");
    EXPECT_EQ(outcome.err, "kestrova-batch: not converted: " + in + "missing.png: no such file\n");
}

// The "kestrova-batch: not converted: ..." lines of a run's stderr, sorted.
std::vector<std::string> NotConvertedLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        if (err.compare(start, 30, "kestrova-batch: not converted:") == 0)
            lines.push_back(err.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// "Succeeds:S, Fails:F" as {S, F}.
std::pair<int, int> Totals(const std::string& line)
{
    std::pair<int, int> totals{-1, -1};
    std::sscanf(line.c_str(), "Succeeds:%d, Fails:%d", &totals.first, &totals.second);
    return totals;
}

// A list is the run's order as it stands: nothing sorted or searched, relative names from the
// current folder, empty lines skipped. A name that cannot be converted (missing, a folder) keeps
// its position and fails in the run, so the numbers after it do not move, and a name given twice
// collides with itself by position. The shares of the list, run one after the other, leave the
// files of one run over it, with the same reasons and totals that add up to its totals: numbers,
// collisions and a relative output folder (from the whole list's first file) come from the whole
// list. A share with no file ends with 0.
TEST_F(BatchFlagsTest, TheSharesOfAFileListAddUpToOneRunOverIt)
{
    record.changeFolder = 1;
    SetFieldText(record.outputFolder, "rel");
    const std::string settings = SaveRecord();
    const std::string list = dir.Path("list");
    const std::string listed = "in/sub/z.png\n" + dir.Path("in/b.jpg") + "\n\nin/missing.png\nin/c 1.png\nin\nin/b.jpg\nin/a.jpg\n";
    ASSERT_TRUE(WriteFileBytes(list, listed));
    const std::string rel = dir.Path("in/sub/rel/");
    const auto makeSources = [&] {
        FreshSources();
        std::filesystem::create_directory(dir.Path("in/sub"));
        ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/z.png"), 16, 8));
        ASSERT_TRUE(WriteTestImage(dir.Path("in/c 1.png"), 30, 30));
    };
    for (const std::string naming : {"--rename=n_##", "--no-rename"}) {
        SCOPED_TRACE(naming);
        const std::vector<std::string> args{"--settings", settings, naming, "--fit", "10x10", "--files-from", list};
        makeSources();
        const Outcome one = Run(args);
        const Snapshot whole = Take();
        if (naming == "--no-rename") {
            EXPECT_EQ(one.LastLine(), "Succeeds:4, Fails:3");
            EXPECT_NE(one.err.find(dir.Path("in/b.jpg") + ": " + rel + "b.png is also the output of " +
                                   dir.Path("in/b.jpg") + ", earlier in this run\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(one.LastLine(), "Succeeds:5, Fails:2");
            EXPECT_EQ(SizeOf(rel + "N_01.png"), "10x5");
            EXPECT_EQ(SizeOf(rel + "N_02.png"), "5x10");
            EXPECT_EQ(SizeOf(rel + "N_04.png"), "10x10");
            EXPECT_EQ(SizeOf(rel + "N_06.png"), "5x10");
            EXPECT_EQ(SizeOf(rel + "N_07.png"), "10x5");
        }
        EXPECT_NE(one.err.find("kestrova-batch: not converted: " + dir.Path("in") + ": not a regular file\n"),
                  std::string::npos);
        EXPECT_EQ(one.exitCode, 1);

        makeSources();
        std::pair<int, int> summed{0, 0};
        std::vector<std::string> reasons;
        for (const std::string share : {"1/3", "2/3", "3/3"}) {
            std::vector<std::string> shareArgs = args;
            shareArgs.insert(shareArgs.end(), {"--shard", share});
            const Outcome shareRun = Run(shareArgs);
            EXPECT_EQ(shareRun.exitCode, share == "1/3" ? 0 : 1) << shareRun.err;
            summed.first += Totals(shareRun.LastLine()).first;
            summed.second += Totals(shareRun.LastLine()).second;
            const std::vector<std::string> lines = NotConvertedLines(shareRun.err);
            reasons.insert(reasons.end(), lines.begin(), lines.end());
        }
        std::sort(reasons.begin(), reasons.end());
        EXPECT_EQ(Take(), whole);
        EXPECT_EQ(summed, Totals(one.LastLine()));
        EXPECT_EQ(reasons, NotConvertedLines(one.err));

        std::vector<std::string> emptyShare = args;
        emptyShare.insert(emptyShare.end(), {"--shard", "8/8"});
        const Outcome empty = Run(emptyShare);
        EXPECT_EQ(empty.exitCode, 0) << empty.err;
        EXPECT_EQ(empty.out, "Succeeds:0, Fails:0\n");
        EXPECT_EQ(Take(), whole);
    }

    // A dry run of a share shows its files only, judged against the whole list.
    makeSources();
    const Outcome dry = Run({"--settings", settings, "--no-rename", "--files-from", list, "--shard", "3/3", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_EQ(dry.out, "would create " + dir.Path("in/sub/rel") + "\n" + dir.Path("in/missing.png") + " -> " + rel +
                           "missing.png (new)\n" + dir.Path("in/b.jpg") + " -> " + rel + "b.png (also written by " +
                           dir.Path("in/b.jpg") + ")\nNew:1, Existing:0, Colliding:1\n");
    EXPECT_EQ(dry.err, "kestrova-batch: would not convert: " + dir.Path("in/b.jpg") + ": " + rel +
                           "b.png is also the output of " + dir.Path("in/b.jpg") + ", earlier in this run\n");
}

// With --null a name may hold a line end; a list read from standard input works as a file does.
// A list that cannot be read, or that would be read as other names, is refused before the run.
TEST_F(BatchFlagsTest, NulSeparatedListsAndListsThatAreRefused)
{
    FreshSources();
    ASSERT_TRUE(WriteTestImage(dir.Path("in/new\nline.png"), 8, 8));
    const std::string names = std::string("in/new\nline.png\0", 16) + dir.Path("in/a.jpg") + '\0';
    Outcome outcome = Run({"--settings", SaveRecord(), "--null", "--files-from", "-", "--quiet"}, names);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Succeeds:2, Fails:0\n");
    EXPECT_EQ(SizeOf(Out("new\nline_K.png")), "10x10");
    EXPECT_EQ(SizeOf(Out("a_K.png")), "10x10");

    FreshSources();
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, "in/a.jpg\n"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("empty-list"), "\n\n"));
    const BadValueCase cases[] = {
        {{"--files-from", "-"}, "cannot read the file list \"-\": it holds a NUL byte; give --null for names that end with one"},
        {{"--files-from", dir.Path("none")}, "cannot read the file list \"" + dir.Path("none") + "\": No such file or directory"},
        {{"--files-from", dir.Path("in")}, "cannot read the file list \"" + dir.Path("in") + "\": Is a directory"},
        {{"--files-from", "-", "--overwrite", "ask"},
         "--overwrite ask answers on standard input, which --files-from - reads: give yes or no"},
        {{"--files-from", list, "--shard", "1/2", "--rename", "x_$y_#"},
         "--shard: the rename pattern \"x_$y_#\" has date or time tokens, which would follow each machine's clock; "
         "write the date into the pattern instead"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args{"--settings", SaveRecord()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        outcome = Run(args, names);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "kestrova-batch: " + c.message);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
    outcome = Run({"--settings", SaveRecord(), "--files-from", dir.Path("empty-list")});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, Text(IDS_NO_FILES) + "\n");
}

// Each line is one JSON object: a started and a finished event per file of the share, by its
// position in the whole list, then the totals. A name that is not UTF-8 still makes valid JSON.
TEST_F(BatchFlagsTest, JsonLinesProgressGivesAnEventALineAndTheTotals)
{
    FreshSources();
    record.askBeforeOverwrite = 1;
    const std::string odd = dir.Path("in/odd\xff\"q.png");
    ASSERT_TRUE(WriteTestImage(odd, 8, 8));
    ASSERT_TRUE(WriteFileBytes(Out("b_K.png"), "an earlier output"));
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, dir.Path("in/a.jpg") + '\0' + odd + '\0' + dir.Path("in/none.png") + '\0' +
                                         dir.Path("in/b.jpg") + '\0'));
    std::vector<std::string> args{"--settings", SaveRecord(), "--overwrite", "no", "--files-from", list, "--null",
                                  "--progress=jsonl"};

    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(NotConvertedLines(outcome.err).size(), 2u) << outcome.err;
    EXPECT_EQ(QString::fromUtf8(outcome.out).toUtf8().toStdString(), outcome.out) << "not UTF-8";
    std::vector<QJsonObject> events;
    for (const QString& line : QString::fromUtf8(outcome.out).split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        events.push_back(document.object());
    }
    ASSERT_EQ(events.size(), 9u) << outcome.out;
    const char* outcomes[] = {"converted", "converted", "failed", "skipped"};
    for (int position = 1; position <= 4; ++position) {
        const QJsonObject& started = events[static_cast<std::size_t>(2 * position - 2)];
        const QJsonObject& finished = events[static_cast<std::size_t>(2 * position - 1)];
        EXPECT_EQ(started["event"].toString(), "started");
        EXPECT_EQ(finished["event"].toString(), "finished");
        EXPECT_EQ(started["position"].toInt(), position);
        EXPECT_EQ(finished["position"].toInt(), position);
        EXPECT_EQ(finished["input"], started["input"]);
        EXPECT_EQ(finished["outcome"].toString(), outcomes[position - 1]);
    }
    EXPECT_EQ(events[0]["input"].toString().toStdString(), dir.Path("in/a.jpg"));
    EXPECT_EQ(events[1]["written"].toArray(), QJsonArray{QString::fromStdString(Out("a_K.png"))});
    EXPECT_EQ(events[2]["input"].toString(), QString::fromStdString(dir.Path("in/odd")) + QChar(0xFFFD) + "\"q.png");
    EXPECT_EQ(events[3]["reason"].toString(), "");
    EXPECT_NE(events[5]["reason"].toString().indexOf("No such file"), -1);
    EXPECT_EQ(events[7]["reason"].toString(), "an existing file was kept");
    EXPECT_EQ(events[7]["kept"].toString().toStdString(), Out("b_K.png"));
    EXPECT_EQ(events[8], (QJsonObject{{"event", "totals"}, {"converted", 2}, {"failed", 1}, {"skipped", 1}, {"stopped", false}}));

    args.insert(args.end(), {"--shard", "2/2"});
    const Outcome share = Run(args);
    std::vector<int> positions;
    for (const QString& line : QString::fromUtf8(share.out).split('\n', Qt::SkipEmptyParts))
        if (const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object(); event["event"] == "started")
            positions.push_back(event["position"].toInt());
    EXPECT_EQ(positions, (std::vector<int>{2, 4}));
}

TEST_F(BatchFlagsTest, VersionHelpAndFormatNames)
{
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("kestrova-batch (Kestrova) ") + ApplicationVersion() + "\n");
    EXPECT_TRUE(QString::fromUtf8(ApplicationVersion()).contains(QRegularExpression("^[0-9]+\\.[0-9]+")));

    const Outcome help = Run({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* topic : {"\nSettings", "\nOutput:", "\nResize", "\nNames:", "\nRun:", "\nExit status:", "--dry-run"})
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;

    const Outcome formats = Run({"--list-formats"});
    EXPECT_EQ(formats.out, "jpg\njpeg\nbmp\ngif\njp2\njpeg2000\ntif\ntiff\npng\nico\nicon\nwebp\navif\nsame\n");
}

}  // namespace
