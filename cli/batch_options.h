#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/output_flags.h"
#include "cli/record_flags.h"

enum class OverwriteMode { Ask, Yes, No };

struct BatchOptions {
    std::optional<std::string> settingsPath;
    std::optional<std::string> saveSettingsPath;
    std::optional<OverwriteMode> overwrite;  // unset: ask on a terminal, else no
    bool defaults = false;                   // start from the default record, not the stored one
    bool dryRun = false;
    bool quiet = false;
    bool verbose = false;
    bool showSettings = false;
    bool help = false;
    bool version = false;
    bool listFormats = false;  // for the shell completion: the names --format takes
    RecordFlags flags;
    OutputFlags outputFlags;
    std::vector<std::string> paths;
};

struct ParsedOptions {
    std::optional<BatchOptions> options;
    std::string error;  // why the command line was refused
};

// kestrova-batch [--settings FILE | --defaults] [FLAG...] [--dry-run] [--overwrite ask|yes|no]
//                [--quiet] [--verbose] PATH...
// kestrova-batch --show-settings [--settings FILE | --defaults] [FLAG...]
// kestrova-batch --save-settings FILE [--settings FILE | --defaults] [FLAG...]
// "--name=value" works as well as "--name value"; "--" ends the options so that a path may begin
// with '-'.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& args);

// The usage lines, shown after a refused command line; and the whole help, grouped by topic.
extern const char* const kBatchUsage;
extern const char* const kBatchHelp;
