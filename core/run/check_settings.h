#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// Which control a refused check points the user to.
enum class CheckFocus { None, AddFiles, OutputFolder, RenamePattern, PixelsWidth, PixelsHeight, Percentage, SidePixels,
                        Watermark };

enum class CheckSeverity { Warning, Error };

// Refusals of a folder or pattern longer than a path can be ("%s": the text): a cut text would
// name another folder or pattern, so it is never cut.
inline constexpr const char* kFolderTooLong = "Output folder \"%s\" is too long.";
inline constexpr const char* kPatternTooLong = "Rename format \"%s\" is too long.";

// Refusals of a scale factor that no picture could be resized by ("%s": the factor as stored; the
// second: the limit of a side in pixels).
inline constexpr const char* kScaleNotFinite = "Scale factor \"%s\" is not a number that a picture can be resized by.";
inline constexpr const char* kScaleTooLarge =
    "Scale factor \"%s\" is too large: even a picture of 1 pixel would be more than %s pixels a side.";

struct SettingsCheck {
    bool ok = false;
    int messageId = 0;          // string-table id of the refusal; 0 for a refusal with no string of its own
    std::string message;        // the refusal's text, filled in; empty when the user declined to
                                // create the folder (nothing to show, only the focus moves)
    CheckSeverity severity = CheckSeverity::Warning;
    CheckFocus focus = CheckFocus::None;
    bool folderAccepted = false;   // the output folder exists now: it belongs at the top of its history
    bool patternAccepted = false;  // the rename pattern passed: it belongs at the top of its history
};

// Asked with the text of the "create it?" question when the output folder is missing; true to
// create it.
using ConfirmCreateFolder = std::function<bool(const std::string& question, const std::string& folder)>;

// The checks before a run, in order: files to convert, an output folder (a relative one is taken
// against the first file's folder and stored back, into the record or the options as its length
// has it), the folder present or created with all its parents after asking, the sizes of the
// resize mode in use (a scale factor finite and small enough that a 1-pixel picture stays within
// the side limit), a watermark that can be drawn (core/run/watermark_check.h), and a rename
// pattern with "#" or "*". The folder is checked whether or not outputs go there.
SettingsCheck CheckSettings(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList,
                            const ConfirmCreateFolder& confirmCreate);

// The same checks for a run that is only shown, never made: a missing output folder passes without
// being created, and `folderMissing` says whether it was missing.
SettingsCheck CheckSettingsWithoutChanges(ProjectConfig& record, OutputOptions& options,
                                          const std::vector<std::string>& fileList, bool& folderMissing);

// The string-table id of the refusal of a rename pattern by itself (a separator, or neither "#"
// nor "*"); 0 when the pattern passes. The names it makes are checked with the files.
int RenamePatternRefusal(const std::string& pattern);

// `format` with its first "%s" replaced by `text`.
std::string FormatWithText(const std::string& format, const std::string& text);
