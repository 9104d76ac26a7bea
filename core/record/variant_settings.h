#pragma once

#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The record and options one output of a run converts with.
struct OutputSettings {
    ProjectConfig record{};
    OutputOptions options;
};

// `record` and `options` changed as `variant` says, the list of variants gone from them: its size
// a box of pixels kept in proportion, a percent or the long side; its box mode, its format (the
// record's format row, as WithOutputFormat leaves it) and that format's quality.
OutputSettings VariantSettings(const ProjectConfig& record, const OutputOptions& options, const Variant& variant);

// The settings of each output of a run, in the order of its variants; the run's own alone where
// it has none.
std::vector<OutputSettings> EveryOutputSettings(const ProjectConfig& record, const OutputOptions& options);

// `planned`, the name the variant's settings give the output, with the variant's sub-folder put
// before the file's name and its suffix before the extension.
std::string VariantName(const std::string& planned, const Variant& variant);
