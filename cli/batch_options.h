#pragma once

#include <optional>
#include <string>
#include <vector>

enum class OverwriteMode { Ask, Yes, No };

struct BatchOptions {
    std::optional<std::string> settingsPath;
    std::optional<std::string> saveSettingsPath;
    std::optional<OverwriteMode> overwrite;  // unset: ask on a terminal, else no
    bool quiet = false;
    bool verbose = false;
    bool showSettings = false;
    bool help = false;
    std::vector<std::string> paths;
};

struct ParsedOptions {
    std::optional<BatchOptions> options;
    std::string error;  // why the command line was refused
};

// kestrova-batch [--settings FILE] [--overwrite ask|yes|no] [--quiet] [--verbose] PATH...
// kestrova-batch --show-settings [--settings FILE]
// kestrova-batch --save-settings FILE [--settings FILE]
// "--name=value" works as well as "--name value"; "--" ends the options so that a path may begin
// with '-'.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& args);

extern const char* const kBatchUsage;
