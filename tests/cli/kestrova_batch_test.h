#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "support/temp_dir.h"

// Failures show options as they are stored.
void PrintTo(const OutputOptions& options, std::ostream* out);

// Whether `name` is a file name of the records that shares of a run keep beside their outputs.
bool IsShareRecordName(const std::string& name);

// The words of a command line, each followed by a space.
std::string Joined(const std::vector<std::string>& args);

// What a finished kestrova-batch left: its exit code (-1 when a signal ended it) and its output.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::string LastLine() const;
};

// kestrova-batch run as a separate process, the way scripts use it, in a folder of the test's own
// with a settings record that converts to 10x10 PNG files in its "out" folder.
class KestrovaBatchTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::string Out(const std::string& name = {}) const;
    std::string Source(const std::string& name);
    std::string SaveRecord();

    void Start(QProcess& process, const std::vector<std::string>& args);
    // Reads stderr until `text` has appeared in it; false when the process ended first.
    static bool WaitForError(QProcess& process, const std::string& text);
    static Outcome Finish(QProcess& process);
    Outcome Run(const std::vector<std::string>& args, const std::string& input = {});

    // The desktop program's store, holding the record and `options` as its current settings.
    void Store(const OutputOptions& options = {});

    static int Width(const std::string& path);
    // Read by a decoding worker, as the program reads: AVIF decoders keep memory for the life of
    // the process that loaded them, which a sanitized test process would report.
    static std::string SizeOf(const std::string& path);
    static std::string Text(int id);

    TempDir dir;
    ProjectConfig record{};
    std::vector<std::pair<QString, QString>> extraEnvironment;
    int ignoredSignal = 0;      // a signal the command starts with ignored, as under nohup
    int childStdout = -1;       // where the command's stdout goes instead of the test's pipe
    std::string shellLine;      // run by sh before the command, in the same process
    std::vector<std::string> wrapper;  // the command line that runs that sh, e.g. in namespaces
    std::string workingFolder;  // the command's current folder; empty: the test's
};
