// What kestrova-batch says of a settings file it cannot read or write: the message the window
// shows too, then why.
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/record/project_config.h"
#include "support/temp_dir.h"

namespace {

// Holds just what these tests compare. The exit code is -1 when a signal ended the command.
struct Outcome {
    int exitCode = -1;
    std::string err;
};

// Runs the command with its home and configuration folders inside the test's temporary folder, so
// the settings of the user running the tests are neither read nor changed.
class BatchFailuresTest : public ::testing::Test {
protected:
    Outcome Run(const std::vector<std::string>& args)
    {
        QStringList arguments;
        for (const std::string& arg : args)
            arguments << QString::fromStdString(arg);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(dir.Path()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
        // No time limit: a command that hangs holds up the test instead of failing it.
        EXPECT_TRUE(process.waitForFinished(-1));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardError().toStdString()};
    }

    std::string SavedRecord()
    {
        // The bytes of a default record, written as they are in memory, make a settings file the
        // command can load. Each call writes the same good.opf again.
        const ProjectConfig record = DefaultProjectConfig();
        const std::string path = dir.Path("good.opf");
        EXPECT_TRUE(WriteFileBytes(path, std::string(reinterpret_cast<const char*>(&record), sizeof record)));
        return path;
    }

    TempDir dir;
};

// A missing file, something that is not a file and a file of some other program each say so,
// after the message that names the file.
TEST_F(BatchFailuresTest, ASettingsFileThatCannotBeReadOrWrittenIsNamedWithWhy)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("foreign.opf"), "not a settings file at all"));
    // Opening a FIFO for reading normally blocks until something opens it for writing. A command
    // that did so before checking the kind of file would hang here, for reading and for saving
    // alike.
    ASSERT_EQ(mkfifo(dir.Path("pipe.opf").c_str(), 0600), 0);
    // The first four cases fail on loading. The last two load a good record, so the failure can
    // come only from saving: once into a folder that does not exist, once onto the FIFO.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--settings", dir.Path("missing.opf"), "a.png"},
         "Can NOT load the file \"" + dir.Path("missing.opf") + "\". (No such file or directory)\n"},
        {{"--settings", dir.Path(), "a.png"}, "Can NOT load the file \"" + dir.Path() + "\". (not a regular file)\n"},
        {{"--settings", dir.Path("pipe.opf"), "a.png"},
         "Can NOT load the file \"" + dir.Path("pipe.opf") + "\". (not a regular file)\n"},
        {{"--settings", dir.Path("foreign.opf"), "a.png"},
         "Can NOT load the file \"" + dir.Path("foreign.opf") + "\". (not a settings file)\n"},
        {{"--settings", SavedRecord(), "--save-settings", dir.Path("no/folder.opf")},
         "Can NOT save the file \"" + dir.Path("no/folder.opf") + "\". (No such file or directory)\n"},
        {{"--settings", SavedRecord(), "--save-settings", dir.Path("pipe.opf")},
         "Can NOT save the file \"" + dir.Path("pipe.opf") + "\". (not a regular file)\n"},
    };
    for (const auto& [args, err] : cases) {
        // The second argument is the settings file that the case loads.
        SCOPED_TRACE(args.at(1));
        const Outcome outcome = Run(args);
        // a.png is never created, yet the errors expected name only the settings file: the command
        // has to stop there, before it reports a missing source.
        EXPECT_EQ(outcome.exitCode, 2);
        // The whole of standard error is compared, so one extra line fails the case too.
        EXPECT_EQ(outcome.err, err);
    }
}

}  // namespace
