#pragma once

#include <ctime>
#include <string>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// Output paths are built from the input path and the naming options of the record. Paths are byte
// strings; the separator is '/', the extension is the text after the last '.' of the last
// component (a dot in a folder's name is none).

// The path with its extension replaced by `extension`, or given it when it has none.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// The path's file name moved into `folder` (exactly one separator between); unchanged when the
// path has no separator.
std::string ReplaceFolder(const std::string& path, const std::string& folder);

// The path with its file title replaced by `pattern` expanded for `number`, with the date and time
// tokens taken from `now` in local time.
std::string ExpandRenamePattern(const std::string& path, const std::string& pattern, int number,
                                std::time_t now);

// True when `pattern` has a date or time token ($Y $M $D $H $N $S, any letter case), so that the
// names it gives depend on the clock and the time zone of the machine that builds them.
bool PatternReadsClock(const std::string& pattern);

// The output path of the file at list position `index`; the folder and pattern are those of the
// record or, when too long for it, of the options. `now` is read at each call by default, so every
// name sees the clock of the moment it is built.
std::string BuildOutputPath(const std::string& inputPath, const ProjectConfig& config, const OutputOptions& options,
                            int index, std::time_t now = std::time(nullptr));
