#include "cli/batch_command.h"

#include <ctime>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <thread>

#include <unistd.h>

#include "cli/batch_help.h"
#include "cli/batch_options.h"
#include "cli/dry_run.h"
#include "cli/file_list.h"
#include "cli/interrupt_watch.h"
#include "cli/run_check.h"
#include "cli/settings_printer.h"
#include "cli/terminal_observer.h"
#include "core/failures/failure_text.h"
#include "core/files/batch_loader.h"
#include "core/files/walk_skips.h"
#include "core/naming/output_naming.h"
#include "core/options/binding_values.h"
#include "core/platform/path_text.h"
#include "core/presets/preset_store.h"
#include "core/record/application_identity.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "core/run/capture_times.h"
#include "core/run/check_settings.h"
#include "core/run/converted_ahead.h"
#include "core/run/convert_worker.h"
#include "core/run/loading_list.h"
#include "core/run/plan_id.h"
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

// Message `messageId` about the settings file `path`, followed by why: Can NOT load the file
// "/a/b.opf". (No such file or directory)
int RefuseSettingsFile(int messageId, const std::string& path, const Failure& why)
{
    return Refuse(FormatWithText(LoadStringUtf8(messageId).toStdString(), PrintablePath(path)) + " (" +
                  PrintablePath(FailureText(why)) + ")");
}

// A named settings file is read over the default record; with --defaults the default record
// stands alone; otherwise the desktop program's stored settings apply (read, never written), with
// a preset's choices over them as the window puts them there when the preset is picked.
bool LoadRecord(const BatchOptions& options, ProjectRecord& settings, Failure& why)
{
    settings = {DefaultProjectConfig(), {}, {}};
    if (options.defaults)
        return true;
    if (!options.settingsPath) {
        if (const Failure refusal = StoreFileRefusal())
            std::fprintf(stderr, "kestrova-batch: the settings store \"%s\" is not used (%s); using the defaults\n",
                         PrintablePath(StoreFilePath()).c_str(), PrintablePath(FailureText(refusal)).c_str());
        settings = LoadStoredSettings();
        return true;
    }
    return ReadSettingsFile(settings.config, settings.options, *options.settingsPath, &why);
}

// The choices of the preset --preset names over `settings`; why not, when no preset has that name.
std::string ApplyNamedPreset(const std::string& name, ProjectRecord& settings)
{
    PresetStore presets;
    presets.Load();
    const Preset* preset = presets.Find(name);
    if (!preset)
        return "kestrova-batch: no preset is named \"" + name + "\" (--list-presets names them)";
    ApplyPreset(*preset, settings.config, settings.options);
    return {};
}

struct LoadedFiles {
    std::vector<std::string> files;
    std::vector<std::string> roots;  // by list position: the folder each file keeps its path below
    int failed = 0;     // paths given on the command line that cannot be converted
    std::string error;  // why the file list could not be read
    PlanId planId{};  // of the files with the settings as given, before the checks
};

// The files of the PATHs as the desktop list would hold them after adding them: folders expanded,
// unsupported and unreadable files left out, in the list's first order. A path given as it stands
// that is left out is named on stderr and counts as failed; a file found inside a folder is only
// named, under --verbose, as the window leaves such files out silently. The files of a
// --files-from list are taken as they stand, unprobed, so that each keeps its position on every
// machine: one that cannot be converted fails in the run.
// A list has no folders given: with --root, each of its files keeps its path below that folder.
LoadedFiles LoadFiles(const BatchOptions& options, const ProjectRecord& settings, std::stop_token stop, int stoppedFd,
                      const BatchListing& listing = {})
{
    LoadedFiles loaded;
    if (options.filesFrom) {
        FileList list = ReadFileList(*options.filesFrom, options.nulSeparated, stoppedFd);
        loaded.files = std::move(list.paths);
        loaded.error = PrintablePath(list.error);
        if (options.root)
            loaded.roots.assign(loaded.files.size(), path_text::FullPaths({*options.root}).front());
        return loaded;
    }
    const auto report = [&](const std::string& path, std::string_view reason, bool given) {
        if (given)
            ++loaded.failed;
        if (given || options.verbose)
            PrintNotConverted(path, std::string(reason));
    };
    WalkSkips skips = OutputSkips(settings.config, settings.options);
    skips.skipped = [&options](const std::string& folder, std::string_view reason) {
        if (options.verbose)
            std::fprintf(stderr, "kestrova-batch: left out: %s: %s\n", PrintablePath(folder).c_str(),
                         std::string(reason).c_str());
    };
    const FileEntryArray rows =
        LoadPathsForBatch(path_text::FullPaths(options.paths), report, stop, QLocale::system(), skips, listing);
    loaded.files = FileListPaths(rows);
    loaded.roots = FileListRoots(rows);
    return loaded;
}

// Whether files can convert while the PATHs load: a run whose list is shown, compared or read
// as it stands waits for the whole list, and so does a share, which records what it converts.
bool ConvertsWhileLoading(const BatchOptions& options)
{
    return !options.filesFrom && !options.dryRun && !options.printPlanId && !options.planId && !options.shard;
}

// LoadFiles on a thread of its own while `ahead` converts the files it lists.
LoadedFiles LoadConvertingAhead(const BatchOptions& options, const ProjectRecord& settings, std::stop_token stop,
                                int stoppedFd, ConvertedAhead& ahead)
{
    LoadingList list;
    LoadedFiles loaded;
    std::exception_ptr failed;
    std::jthread load([&] {
        try {
            loaded = LoadFiles(options, settings, stop, stoppedFd,
                               {[&list](std::size_t count) { list.Expect(count); },
                                [&list](const FileEntry& row) { list.Add({row.szPath, row.szRoot}); }});
        } catch (...) {
            failed = std::current_exception();
        }
        list.End();
    });
    ahead.Follow(list, stop);
    load.join();
    if (failed)
        std::rethrow_exception(failed);
    return loaded;
}

int SaveRecord(const ProjectRecord& settings, const std::string& path)
{
    Failure why;
    if (!WriteSettingsFile(settings.config, settings.options, path, &why))
        return RefuseSettingsFile(IDS_SAVE_FAILED, path, why);
    return kExitAllConverted;
}

int ExitCode(const RunSummary& summary, int failedBeforeRun, const InterruptWatch& watch,
             const TerminalObserver& observer)
{
    if (watch.Signal() != 0)
        return kExitSignalBase + watch.Signal();
    // Outputs kept by an answer given for the whole run were asked to be kept: a re-run that finds
    // every output there has done what it was asked.
    const int notKeptAsAsked = summary.skipped - summary.keptStanding;
    if (observer.OutputLost() || summary.stopped || summary.failed + notKeptAsAsked + failedBeforeRun > 0)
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

// The plan of the whole list, with the share of it this process converts. A share records what it
// leaves under the plan's id as --plan-id prints it (before the checks settle the output folder),
// so that it can be run again and its run checked. Names after the capture time need the time of
// every file of the list, whichever share converts it; the shares then agree on the file times
// that stand in for missing dates whatever their machines' time zones.
RunJob PlanRun(const ProjectConfig& record, const LoadedFiles& loaded, const OutputOptions& outputOptions,
               const BatchOptions& options, std::time_t now = std::time(nullptr))
{
    RunJob job = PrepareDatedJob(record, loaded.files, outputOptions, loaded.roots, options.shard.has_value(), now);
    job.share = options.shard.value_or(JobShare{});
    if (options.shard)
        job.planId = loaded.planId.Text();
    return job;
}

// The checks and the plan of a run, shown and not carried out: nothing is created or written.
int DryRun(ProjectConfig& record, OutputOptions& outputOptions, const LoadedFiles& loaded,
           const BatchOptions& options)
{
    bool folderMissing = false;
    const SettingsCheck check = CheckSettingsWithoutChanges(record, outputOptions, loaded.files, folderMissing);
    if (!check.ok)
        return Refuse(check.message);
    const bool allNew = PrintDryRun(PlanRun(record, loaded, outputOptions, options),
                                    folderMissing ? OutputFolderOf(record, outputOptions) : "");
    return allNew && loaded.failed == 0 ? kExitAllConverted : kExitSomeFailed;
}

// Whether the run of these options left every planned output, by what is there and what the shares
// recorded: nothing is converted, created or written.
int CheckRun(ProjectConfig& record, OutputOptions& outputOptions, const LoadedFiles& loaded, const BatchOptions& options)
{
    bool folderMissing = false;
    const SettingsCheck check = CheckSettingsWithoutChanges(record, outputOptions, loaded.files, folderMissing);
    if (!check.ok)
        return Refuse(check.message);
    RunJob job = PlanRun(record, loaded, outputOptions, options);
    job.planId = loaded.planId.Text();
    return PrintMissingOutputs(job) == 0 && loaded.failed == 0 ? kExitAllConverted : kExitSomeFailed;
}

// With --plan-id alone, the id of the run's plan, printed; with an id, a refusal when the run's own
// plan has another: the share was given another list or other settings than the run it belongs to.
std::optional<int> PlanIdOutcome(const BatchOptions& options, const PlanId& own)
{
    if (!options.printPlanId && !options.planId)
        return std::nullopt;
    if (options.printPlanId) {
        std::printf("%s\n", own.Text().c_str());
        return kExitAllConverted;
    }
    if (*options.planId == own.Text())
        return std::nullopt;
    const bool otherList = !options.planId->starts_with(own.list + "-");
    const bool otherSettings = !options.planId->ends_with("-" + own.settings);
    const char* const what = otherList && otherSettings ? "another list and other settings"
                             : otherList                ? "another list"
                                                        : "other settings";
    return Refuse("kestrova-batch: --plan-id " + *options.planId + ": this run's plan is " + own.Text() + ", of " +
                  what + "; give it the list and the options its plan id was printed for");
}

// Shares made on several machines must name their files alike: a rename pattern that reads the
// clock would name them after each machine's clock and time zone.
std::string ShardRefusal(const BatchOptions& options, const ProjectRecord& settings)
{
    const std::string pattern = RenamePatternOf(settings.config, settings.options);
    if (!options.shard || !settings.config.rename || !PatternReadsClock(pattern))
        return {};
    return "kestrova-batch: --shard: the rename pattern \"" + PrintablePath(pattern) +
           "\" has date or time tokens, which would follow each machine's clock; write the date into the "
           "pattern instead";
}

// Without --overwrite, questions are asked where someone can answer them: on a terminal that is
// not also the file list.
OverwriteMode OverwriteModeFor(const BatchOptions& options)
{
    const bool answerable = isatty(STDIN_FILENO) == 1 && options.filesFrom != "-";
    return options.overwrite.value_or(answerable ? OverwriteMode::Ask : OverwriteMode::No);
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
    const std::time_t now = std::time(nullptr);
    ConvertedAhead ahead(record, settings.options, options.jobs.value_or(0),
                         TerminalObserver::StandingAnswerOf(OverwriteModeFor(options)), now);
    LoadedFiles loaded = ConvertsWhileLoading(options)
                             ? LoadConvertingAhead(options, settings, stop.get_token(), watch.StoppedFd(), ahead)
                             : LoadFiles(options, settings, stop.get_token(), watch.StoppedFd());
    loaded.planId = PlanIdOf(loaded.files, settings.config, settings.options, loaded.roots);
    TerminalObserver::Setup setup;
    setup.quiet = options.quiet;
    setup.verbose = options.verbose;
    setup.stoppedFd = watch.StoppedFd();
    setup.failedBeforeRun = loaded.failed;
    setup.progress = options.progress;
    if (stop.stop_requested())
        return EndStoppedLoad(setup, stop, watch);
    if (!loaded.error.empty())
        return Refuse("kestrova-batch: " + loaded.error);
    if (const std::optional<int> planned = PlanIdOutcome(options, loaded.planId))
        return *planned;

    if (options.dryRun)
        return DryRun(record, settings.options, loaded, options);
    if (options.check)
        return CheckRun(record, settings.options, loaded, options);

    const SettingsCheck check = CheckSettings(record, settings.options, loaded.files, [](const std::string&, const std::string& folder) {
        std::fprintf(stderr, "kestrova-batch: creating output folder \"%s\"\n", PrintablePath(folder).c_str());
        return true;
    });
    if (!check.ok)
        return Refuse(check.message);

    const RunJob job = PlanRun(record, loaded, settings.options, options, now);
    setup.fileCount = job.files.size();
    setup.mode = OverwriteModeFor(options);
    TerminalObserver observer(setup, stop);
    const RunSummary summary =
        ConvertWorker(job, observer, ahead, stop.get_token(), options.jobs.value_or(0), abandon.get_token());
    return ExitCode(summary, loaded.failed, watch, observer);
}

// --help, --version, or for the shell completion the names --format takes or the words that may
// follow a flag (one a line; a flag that takes no value fails).
int PrintInformation(const BatchOptions& options)
{
    if (options.listValuesOf) {
        const auto words = CompletionWords(*options.listValuesOf);
        for (const std::string& word : words.value_or(std::vector<std::string>{}))
            std::printf("%s\n", word.c_str());
        return words ? kExitAllConverted : kExitSomeFailed;
    }
    if (options.help) {
        std::printf("%s\n%s", kBatchUsage, BatchHelp().c_str());
    } else if (options.listPresets) {
        PresetStore presets;
        presets.Load();
        for (const Preset& preset : presets.Presets())
            std::printf("%s\n", preset.name.c_str());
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
    if (options.help || options.version || options.listFormats || options.listPresets || options.listValuesOf)
        return PrintInformation(options);
    ProjectRecord settings;
    ProjectConfig& record = settings.config;
    Failure why;
    if (!LoadRecord(options, settings, why))
        return RefuseSettingsFile(IDS_LOAD_FAILED, *options.settingsPath, why);
    if (options.presetName)
        if (const std::string refused = ApplyNamedPreset(*options.presetName, settings); !refused.empty())
            return Refuse(refused);
    options.flags.ApplyTo(record, settings.options);
    const std::string unprepared = PrepareRecordForRun(record, settings.options);
    if (const std::string refused = options.outputFlags.ApplyTo(record, settings.options); !refused.empty())
        return Refuse("kestrova-batch: " + refused);
    if (options.showSettings) {
        PrintSettings(record, settings.options, std::cout);
        return kExitAllConverted;
    }
    if (!unprepared.empty())
        return Refuse("kestrova-batch: " + unprepared);
    if (const std::string refused = ShardRefusal(options, settings); !refused.empty())
        return Refuse(refused);
    if (options.saveSettingsPath)
        return SaveRecord(settings, *options.saveSettingsPath);
    return RunConversion(options, settings);
}
