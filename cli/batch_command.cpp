#include "cli/batch_command.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "cli/batch_options.h"
#include "cli/interrupt_watch.h"
#include "cli/settings_printer.h"
#include "cli/terminal_observer.h"
#include "core/files/batch_loader.h"
#include "core/options/binding_values.h"
#include "core/resources/string_table.h"
#include "core/run/check_settings.h"
#include "core/run/convert_worker.h"
#include "core/run/run_job.h"
#include "core/run/run_record.h"
#include "core/settings/project_store.h"
#include "core/settings/settings_file.h"

namespace {

int Refuse(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return kExitRefused;
}

// A named settings file is read over the default record; otherwise the desktop program's stored
// settings apply (read, never written).
bool LoadRecord(const BatchOptions& options, ProjectConfig& record)
{
    if (!options.settingsPath) {
        record = LoadStoredSettings();
        return true;
    }
    record = DefaultProjectConfig();
    return ReadSettingsFile(record, *options.settingsPath);
}

// Paths as the desktop program's list holds them: full paths. Nothing else about them changes.
std::vector<std::string> FullPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> full;
    for (const std::string& path : paths) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        full.push_back(error ? path : absolute.string());
    }
    return full;
}

// The files of the PATHs as the desktop list would hold them after adding them: folders expanded,
// unsupported and unreadable files left out (each named on stderr), in the list's first order.
std::vector<std::string> LoadFiles(const BatchOptions& options)
{
    const auto report = [](const std::string& path, std::string_view reason, bool) {
        PrintNotConverted(path, std::string(reason));
    };
    return FileListPaths(LoadPathsForBatch(FullPaths(options.paths), report));
}

int SaveRecord(const ProjectConfig& record, const std::string& path)
{
    if (!WriteSettingsFile(record, path))
        return Refuse(FormatWithText(LoadStringUtf8(IDS_SAVE_FAILED).toStdString(), PrintablePath(path)));
    return kExitAllConverted;
}

int RunConversion(const BatchOptions& options, ProjectConfig& record)
{
    const std::vector<std::string> files = LoadFiles(options);
    const SettingsCheck check = CheckSettings(record, files, [](const std::string&, const std::string& folder) {
        std::fprintf(stderr, "kestrova-batch: creating output folder \"%s\"\n", PrintablePath(folder).c_str());
        return true;
    });
    if (!check.ok)
        return Refuse(check.message);

    const OverwriteMode mode =
        options.overwrite.value_or(isatty(STDIN_FILENO) == 1 ? OverwriteMode::Ask : OverwriteMode::No);
    const RunJob job = PrepareJob(record, files);
    std::stop_source stop;
    const InterruptWatch interrupt(stop);
    TerminalObserver observer(job.files.size(), mode, options.quiet, interrupt.SignalFd());
    const RunSummary summary = ConvertWorker(job, observer, stop.get_token());
    if (summary.stopped && interrupt.Interrupted())
        return kExitInterrupted;
    return summary.failed + summary.skipped > 0 || summary.stopped ? kExitSomeFailed : kExitAllConverted;
}

}  // namespace

int RunBatchCommand(const std::vector<std::string>& args)
{
    const ParsedOptions parsed = ParseBatchOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "kestrova-batch: %s\n%s", parsed.error.c_str(), kBatchUsage);
        return kExitRefused;
    }
    const BatchOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(kBatchUsage, stdout);
        return kExitAllConverted;
    }
    ProjectConfig record{};
    if (!LoadRecord(options, record))
        return Refuse(FormatWithText(LoadStringUtf8(IDS_LOAD_FAILED).toStdString(), PrintablePath(*options.settingsPath)));
    const std::string unprepared = PrepareRecordForRun(record);
    if (options.showSettings) {
        PrintSettings(record, std::cout);
        return kExitAllConverted;
    }
    if (!unprepared.empty())
        return Refuse("kestrova-batch: " + unprepared);
    if (options.saveSettingsPath)
        return SaveRecord(record, *options.saveSettingsPath);
    return RunConversion(options, record);
}
