#include "cli/batch_command.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "cli/batch_options.h"
#include "cli/dry_run.h"
#include "cli/interrupt_watch.h"
#include "cli/settings_printer.h"
#include "cli/terminal_observer.h"
#include "core/files/batch_loader.h"
#include "core/options/binding_values.h"
#include "core/platform/path_text.h"
#include "core/record/application_identity.h"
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

// A named settings file is read over the default record; with --defaults the default record
// stands alone; otherwise the desktop program's stored settings apply (read, never written).
bool LoadRecord(const BatchOptions& options, ProjectRecord& settings)
{
    settings = {DefaultProjectConfig(), {}, {}};
    if (options.defaults)
        return true;
    if (!options.settingsPath) {
        if (StoreFileRefused())
            std::fprintf(stderr, "kestrova-batch: the settings store \"%s\" is not a regular file; using the defaults\n",
                         PrintablePath(StoreFilePath()).c_str());
        settings = LoadStoredSettings();
        return true;
    }
    return ReadSettingsFile(settings.config, settings.options, *options.settingsPath);
}

struct LoadedFiles {
    std::vector<std::string> files;
    int failed = 0;  // paths given on the command line that cannot be converted
};

// The files of the PATHs as the desktop list would hold them after adding them: folders expanded,
// unsupported and unreadable files left out, in the list's first order. A path given as it stands
// that is left out is named on stderr and counts as failed; a file found inside a folder is only
// named, under --verbose, as the window leaves such files out silently.
LoadedFiles LoadFiles(const BatchOptions& options, std::stop_token stop)
{
    LoadedFiles loaded;
    const auto report = [&](const std::string& path, std::string_view reason, bool given) {
        if (given)
            ++loaded.failed;
        if (given || options.verbose)
            PrintNotConverted(path, std::string(reason));
    };
    loaded.files = FileListPaths(LoadPathsForBatch(path_text::FullPaths(options.paths), report, stop));
    return loaded;
}

int SaveRecord(const ProjectRecord& settings, const std::string& path)
{
    if (!WriteSettingsFile(settings.config, settings.options, path))
        return Refuse(FormatWithText(LoadStringUtf8(IDS_SAVE_FAILED).toStdString(), PrintablePath(path)));
    return kExitAllConverted;
}

int ExitCode(const RunSummary& summary, int failedBeforeRun, const InterruptWatch& watch,
             const TerminalObserver& observer)
{
    if (watch.Signal() != 0)
        return kExitSignalBase + watch.Signal();
    if (observer.OutputLost() || summary.stopped || summary.failed + summary.skipped + failedBeforeRun > 0)
        return kExitSomeFailed;
    return kExitAllConverted;
}

// A signal ended the load: nothing runs, and the totals count what the load had judged.
int EndStoppedLoad(const TerminalObserver::Setup& setup, const std::stop_source& stop, const InterruptWatch& watch)
{
    TerminalObserver observer(setup, stop);
    RunSummary summary;
    summary.stopped = true;
    observer.RunFinished(summary);
    return ExitCode(summary, setup.failedBeforeRun, watch, observer);
}

// The checks and the plan of a run, shown and not carried out: nothing is created or written.
int DryRun(ProjectConfig& record, const OutputOptions& outputOptions, const LoadedFiles& loaded)
{
    bool folderMissing = false;
    const SettingsCheck check = CheckSettingsWithoutChanges(record, loaded.files, folderMissing);
    if (!check.ok)
        return Refuse(check.message);
    const bool allNew = PrintDryRun(PrepareJob(record, loaded.files, outputOptions), folderMissing ? FieldText(record.outputFolder) : "");
    return allNew && loaded.failed == 0 ? kExitAllConverted : kExitSomeFailed;
}

// The watch covers loading as well: a signal then ends the load between files, so that everything
// the load made (the imaging library's private folder among it) is cleaned up on the way out.
int RunConversion(const BatchOptions& options, ProjectRecord& settings)
{
    ProjectConfig& record = settings.config;
    std::stop_source stop;
    // A second signal requests this one: the run abandons the files under way.
    std::stop_source abandon;
    const InterruptWatch watch(stop, abandon);
    const LoadedFiles loaded = LoadFiles(options, stop.get_token());
    TerminalObserver::Setup setup;
    setup.quiet = options.quiet;
    setup.stoppedFd = watch.StoppedFd();
    setup.failedBeforeRun = loaded.failed;
    if (stop.stop_requested())
        return EndStoppedLoad(setup, stop, watch);

    if (options.dryRun)
        return DryRun(record, settings.options, loaded);

    const SettingsCheck check = CheckSettings(record, loaded.files, [](const std::string&, const std::string& folder) {
        std::fprintf(stderr, "kestrova-batch: creating output folder \"%s\"\n", PrintablePath(folder).c_str());
        return true;
    });
    if (!check.ok)
        return Refuse(check.message);

    const RunJob job = PrepareJob(record, loaded.files, settings.options);
    setup.fileCount = job.files.size();
    setup.mode = options.overwrite.value_or(isatty(STDIN_FILENO) == 1 ? OverwriteMode::Ask : OverwriteMode::No);
    TerminalObserver observer(setup, stop);
    const RunSummary summary = ConvertWorker(job, observer, stop.get_token(), 0, abandon.get_token());
    return ExitCode(summary, loaded.failed, watch, observer);
}

// --help, --version, or the names --format takes (one a line, for the shell completion).
int PrintInformation(const BatchOptions& options)
{
    if (options.help) {
        std::printf("%s\n%s", kBatchUsage, kBatchHelp);
    } else if (options.version) {
        std::printf("kestrova-batch (%s) %s\n", LoadStringUtf8(IDS_APP_TITLE).toStdString().c_str(), ApplicationVersion());
    } else {
        for (const std::string& name : FormatFlagValues())
            std::printf("%s\n", name.c_str());
    }
    return kExitAllConverted;
}

}  // namespace

int RunBatchCommand(const std::vector<std::string>& args)
{
    const ParsedOptions parsed = ParseBatchOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "kestrova-batch: %s\n%sTry kestrova-batch --help for every option.\n",
                     parsed.error.c_str(), kBatchUsage);
        return kExitRefused;
    }
    const BatchOptions& options = *parsed.options;
    if (options.help || options.version || options.listFormats)
        return PrintInformation(options);
    ProjectRecord settings;
    ProjectConfig& record = settings.config;
    if (!LoadRecord(options, settings))
        return Refuse(FormatWithText(LoadStringUtf8(IDS_LOAD_FAILED).toStdString(), PrintablePath(*options.settingsPath)));
    options.flags.ApplyTo(record, settings.options);
    const std::string unprepared = PrepareRecordForRun(record);
    if (const std::string refused = options.outputFlags.ApplyTo(record, settings.options); !refused.empty())
        return Refuse("kestrova-batch: " + refused);
    if (options.showSettings) {
        PrintSettings(record, settings.options, std::cout);
        return kExitAllConverted;
    }
    if (!unprepared.empty())
        return Refuse("kestrova-batch: " + unprepared);
    if (options.saveSettingsPath)
        return SaveRecord(settings, *options.saveSettingsPath);
    return RunConversion(options, settings);
}
