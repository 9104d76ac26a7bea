#pragma once

#include <optional>
#include <string>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// Where an output goes when its folder is not simply the record's output folder or the source's
// own: below the output folder at the path the source has below its root (OutputOptions::
// keepStructure), or in a sub-folder beside the source (OutputOptions::besideIn). A sub-folder
// beside the source is asked for by name, so it wins over the output folder.

// The folder the output of `inputPath` is written into and the existing folder below which any
// part of it missing is made at the file's turn.
struct OutputPlace {
    std::string folder;
    std::string madeBelow;  // empty when `folder` is the record's own, checked before the run
};

// The place of the output of `inputPath`, found below `root` (empty for a file given on its own);
// none when the record's folder step applies unchanged.
std::optional<OutputPlace> PlaceOutput(const std::string& inputPath, const std::string& root,
                                       const ProjectConfig& config, const OutputOptions& options);

// The folders of `inputPath` below `root` ("2023/trip-a" for /cards/2023/trip-a/x.jpg below
// /cards); none when the path does not lie below it.
std::optional<std::string> FoldersBelow(const std::string& inputPath, const std::string& root);
