#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/output_flags.h"
#include "cli/record_flags.h"
#include "core/run/job_share.h"

// KeepBoth asks nothing: it chooses keep-both names for the run (as --taken-name keep-both).
enum class OverwriteMode { Ask, Yes, No, KeepBoth };
enum class ProgressFormat { Text, JsonLines };

struct BatchOptions {
    std::optional<std::string> settingsPath;
    std::optional<std::string> saveSettingsPath;
    std::optional<std::string> presetName;  // start from the stored settings with this preset's choices
    std::optional<OverwriteMode> overwrite;  // unset: ask on a terminal, else no
    bool defaults = false;                   // start from the default record, not the stored one
    bool dryRun = false;
    bool check = false;  // name the planned outputs that are missing, convert nothing
    bool quiet = false;
    bool verbose = false;
    bool showSettings = false;
    bool help = false;
    bool version = false;
    bool listFormats = false;  // for the shell completion: the names --format takes
    bool listPresets = false;  // the presets' names, one a line
    std::optional<std::string> listValuesOf;  // for the shell completion: what follows that flag
    std::optional<std::string> filesFrom;  // the list of files, "-" for standard input
    bool nulSeparated = false;             // the list's names end with NUL, not a line end
    std::optional<std::string> root;       // the folder the list's files keep their paths below
    std::optional<JobShare> shard;
    bool printPlanId = false;           // print the id of the run's plan instead of running it
    std::optional<std::string> planId;  // the id the run's plan must have (its siblings' plan)
    std::optional<int> jobs;  // files converted side by side; unset: the CPUs this process may use
    ProgressFormat progress = ProgressFormat::Text;
    RecordFlags flags;
    OutputFlags outputFlags;
    std::vector<std::string> paths;
};

struct ParsedOptions {
    std::optional<BatchOptions> options;
    std::string error;  // why the command line was refused
};

// kestrova-batch [--settings FILE | --defaults | --preset NAME] [FLAG...] [RUN OPTION...] PATH...
// kestrova-batch [--settings FILE | --defaults] [FLAG...] [RUN OPTION...] --files-from FILE|-
//                [--null] [--root DIR] [--shard K/N] [--plan-id ID]
// kestrova-batch --plan-id [--settings FILE | --defaults] [FLAG...] [RUN OPTION...] --files-from FILE|-
// kestrova-batch --check [the run's options] --files-from FILE|- [--shard K/N]
// kestrova-batch --show-settings [--settings FILE | --defaults] [FLAG...]
// kestrova-batch --save-settings FILE [--settings FILE | --defaults] [FLAG...]
// "--name=value" works as well as "--name value"; "--" ends the options so that a path may begin
// with '-'.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& args);

// Whether the option `name` takes a value ("--fit 800x600", "--fit=800x600").
bool TakesValue(const std::string& name);
