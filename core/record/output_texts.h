#pragma once

#include <string>
#include <string_view>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The output folder and the rename pattern, wherever they are kept. A text that fits the record's
// 260-byte field is kept there; a longer one is kept in the output options with the record's field
// left empty, so that a reader of the record alone refuses the run (no folder, no "#" or "*")
// rather than writing to a cut path.

// Linux paths run to this many bytes (PATH_MAX less the terminator); no folder or pattern is longer.
inline constexpr std::size_t kMaxPathTextSize = 4095;

// Whether `text` can be kept at all: at most kMaxPathTextSize bytes, no NUL.
bool FitsPathText(std::string_view text);
// Whether `text` is one the record cannot hold but the options can.
bool IsLongPathText(std::string_view text);

// Whether `text` can name a sub-folder beside each source: one component (no '/', not "." or
// "..", no NUL, at most 255 bytes, not a name a run stages under).
bool IsPlainFolderName(std::string_view text);

// The record's text where it has one, else the options' (an older writer that knows only the
// record may have set the record's text over a long one left in the options).
std::string OutputFolderOf(const ProjectConfig& record, const OutputOptions& options);
std::string RenamePatternOf(const ProjectConfig& record, const OutputOptions& options);

// Keeps `text` in the record or, when it does not fit there, in the options, clearing the other
// place. False, with nothing changed, when the text cannot be kept (FitsPathText).
bool SetOutputFolder(ProjectConfig& record, OutputOptions& options, const std::string& text);
bool SetRenamePattern(ProjectConfig& record, OutputOptions& options, const std::string& text);
