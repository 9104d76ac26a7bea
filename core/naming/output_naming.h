#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/naming/capture_time.h"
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

// What the photo tokens of a pattern stand for, for one source: "$F" the name of the folder that
// holds the source, wherever the output goes; "$CY" "$CM" "$CD" "$CH" "$CN" "$CS" the year to the
// second of its capture time (nothing where it has none).
struct PhotoFacts {
    std::string sourceFolder;
    std::optional<CaptureTime> captured;
};

// The path with its file title replaced by `pattern` expanded for `number`, with the date and time
// tokens taken from `now` in local time. The photo tokens are read only where `photo` is given:
// a pattern stored before they came copies them literally, as every other "$" and letter.
std::string ExpandRenamePattern(const std::string& path, const std::string& pattern, int number,
                                std::time_t now, const PhotoFacts* photo = nullptr);

// True when `pattern` has a date or time token ($Y $M $D $H $N $S, any letter case), so that the
// names it gives depend on the clock and the time zone of the machine that builds them.
bool PatternReadsClock(const std::string& pattern);

// True when the record renames with a pattern whose photo tokens are read (OutputOptions::
// photoTokens) and that has a capture time token: its names need each file's capture time.
bool NamesNeedCaptureTimes(const ProjectConfig& config, const OutputOptions& options);

// The output path of the file at list position `index`, found below `root` (empty for a file given
// on its own); the folder and pattern are those of the record or, when too long for it, of the
// options, the folder placed as PlaceOutput says. `now` is read at each call by default, so every
// name sees the clock of the moment it is built. "$P" sees the folder the output goes into, "$F"
// the source's own; the capture time tokens see `captured`.
std::string BuildOutputPath(const std::string& inputPath, const ProjectConfig& config, const OutputOptions& options,
                            int index, std::time_t now = std::time(nullptr), const std::string& root = {},
                            const std::optional<CaptureTime>& captured = std::nullopt);
