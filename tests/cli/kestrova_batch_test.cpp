/*
 * Runs kestrova-batch as a child process in a temporary folder and collects its exit code and
 * output. SetUp makes the folders and the settings record; a test changes the record and then
 * saves it to a file or puts it in the program's store. Start reads the fixture's launch fields,
 * such as the extra environment and the shell line, so these have to be set before it. Run joins
 * Start, the input and Finish; a test that has to act while the command runs calls the steps
 * itself.
 */
#include "kestrova_batch_test.h"

#include <filesystem>
#include <regex>

#include <signal.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>

#include "core/decoding/decoder_pool.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/source_file.h"
#include "core/resources/string_table.h"
#include "support/test_images.h"

// GoogleTest finds this overload through the argument's type and uses it when a comparison of
// options fails.
void PrintTo(const OutputOptions& options, std::ostream* out)
{
    *out << "{";
    for (const auto& [key, value] : ToPairs(options))
        *out << ' ' << key << '=' << value;
    *out << " }";
}

bool IsShareRecordName(const std::string& name)
{
    // regex_match needs the whole name to fit: ".kestrova-share-1-of-3.manifest" does, the same
    // name with anything before the dot does not.
    static const std::regex kRecord(R"(\.kestrova-share-[0-9]+-of-[0-9]+\.manifest)");
    return std::regex_match(name, kRecord);
}

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += arg + " ";
    return text;
}

std::string Outcome::LastLine() const
{
    // Trailing newlines go first, so "a\nb\n" gives "b" rather than an empty line; output of
    // newlines alone gives an empty string.
    std::string text = out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const auto newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

void KestrovaBatchTest::SetUp()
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

std::string KestrovaBatchTest::Out(const std::string& name) const
{
    return name.empty() ? dir.Path("out") : dir.Path("out/" + name);
}

std::string KestrovaBatchTest::Source(const std::string& name)
{
    const std::string path = dir.Path("in/" + name);
    // Tests count on this size: a scale factor of 2000 is expected to be refused because 40 * 2000
    // = 80000 px is too wide.
    EXPECT_TRUE(WriteTestImage(path, 40, 20));
    return path;
}

std::string KestrovaBatchTest::SaveRecord()
{
    const std::string path = dir.Path("settings.opf");
    // The file is the record's raw bytes at this moment. A later change to the record needs
    // another call, which overwrites the same file.
    EXPECT_TRUE(WriteFileBytes(path, std::string(reinterpret_cast<const char*>(&record), sizeof record)));
    return path;
}

void KestrovaBatchTest::Start(QProcess& process, const std::vector<std::string>& args)
{
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The default output folder lives in the home folder: keep it inside the test's.
    environment.insert("HOME", QString::fromStdString(dir.Path("home")));
    // The desktop program's stored settings: a store of the test's own.
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path("config")));
    // Inserted last, so a test can replace even the two folders set above.
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    if (!workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(workingFolder));
    // The command keeps a signal ignored that it was started with ignored, and a test runner
    // started in the background may pass SIGINT on ignored: start from the defaults.
    process.setChildProcessModifier([ignored = ignoredSignal, output = childStdout] {
        // Runs in the child between fork and exec, so the test process keeps its own handlers.
        // Ignored and default signals stay so across exec. An ignoredSignal of 0 equals none of
        // the three, so all get their defaults.
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            signal(number, number == ignored ? SIG_IGN : SIG_DFL);
        // The command then writes straight to this descriptor, and Finish finds no standard output
        // to collect.
        if (output >= 0)
            dup2(output, STDOUT_FILENO);
    });
    if (shellLine.empty()) {
        process.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
    } else {
        // The command line is built from its end to its start: wrapper, /bin/sh, -c, script,
        // program path, arguments. With the shell line "ulimit -n 64" the script is: ulimit -n 64
        // && exec "$0" "$@". Here $0 is the program path and $@ its arguments. exec puts the
        // command in the shell's own process, so what the line set up still applies; if the line
        // fails, the command does not start.
        arguments.prepend(QStringLiteral(KESTROVA_BATCH_PATH));
        arguments.prepend(QString::fromStdString(shellLine + " && exec \"$0\" \"$@\""));
        arguments.prepend(QStringLiteral("-c"));
        arguments.prepend(QStringLiteral("/bin/sh"));
        // Walked backwards because each word is put in front: for {"a", "b"}, b goes first and a
        // ends up before it.
        for (auto program = wrapper.rbegin(); program != wrapper.rend(); ++program)
            arguments.prepend(QString::fromStdString(*program));
        const QString program = arguments.takeFirst();
        process.start(program, arguments);
    }
    ASSERT_TRUE(process.waitForStarted(-1));
}

bool KestrovaBatchTest::WaitForError(QProcess& process, const std::string& text)
{
    // waitForReadyRead watches only the current read channel, which is standard output by default.
    process.setReadChannel(QProcess::StandardError);
    std::string seen;
    // The pieces are gathered because the text may arrive split over two reads. What is read here
    // is used up: Finish returns only the errors that come later.
    while (seen.find(text) == std::string::npos && process.waitForReadyRead(-1))
        seen += process.readAllStandardError().toStdString();
    return seen.find(text) != std::string::npos;
}

Outcome KestrovaBatchTest::Finish(QProcess& process)
{
    // Closing the input gives the command end of file once the written data is through; a command
    // still reading would otherwise never end and the wait has no limit.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(-1));
    Outcome outcome;
    // exitCode() means something only after a normal exit.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

Outcome KestrovaBatchTest::Run(const std::vector<std::string>& args, const std::string& input)
{
    QProcess process;
    Start(process, args);
    process.write(input.data(), static_cast<qint64>(input.size()));
    return Finish(process);
}

void KestrovaBatchTest::Store(const OutputOptions& options)
{
    // Lies under the XDG_CONFIG_HOME that Start gives the command, so both use the same store.
    QSettings store(QString::fromStdString(dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf")),
                    QSettings::IniFormat);
    store.setValue(QStringLiteral("PROJECT_CONFIG/item_0000"),
                   QByteArray(reinterpret_cast<const char*>(&record), sizeof record));
    for (const auto& [key, value] : ToPairs(options))
        store.setValue(QString::fromStdString("OUTPUT_OPTIONS/item_0000/" + key), QString::fromStdString(value));
    // Writes the file now, before a command is started to read it, and brings status() up to date
    // for the check below.
    store.sync();
    ASSERT_EQ(store.status(), QSettings::NoError);
}

int KestrovaBatchTest::Width(const std::string& path)
{
    // 0 stands for a file that cannot be read.
    const ImagePtr image = ProbeImage(path, true);
    return image ? static_cast<int>(image->columns) : 0;
}

std::string KestrovaBatchTest::SizeOf(const std::string& path)
{
    const SourceFile source(path);
    const HeaderResult read = DecoderPool::Shared().Acquire()->ReadHeader(source);
    return read.header ? std::to_string(read.header->width) + "x" + std::to_string(read.header->height)
                       : "unreadable";
}

std::string KestrovaBatchTest::Text(int id)
{
    return LoadStringUtf8(id).toStdString();
}
