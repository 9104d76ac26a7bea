#pragma once

#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// A named set of choices to pick from: the record's fields of how files are converted and named,
// and every output option beside it (the option table's, so that a new option is part of every
// preset without more code). Where the outputs go (the output folder, whether one is used, and a
// folder too long for the record), the list of files, the histories and the preview switch belong
// to the user's session and are never part of one, nor is whether to ask before a file is replaced:
// picking a preset leaves them as they are.
struct Preset {
    std::string name;
    ProjectConfig config = DefaultProjectConfig();  // only the preset's fields are read
    OutputOptions options{};
    bool builtIn = false;
};

// The preset `name` of the choices in `record` and `options`.
Preset PresetOf(const std::string& name, const ProjectConfig& record, const OutputOptions& options);
// The preset's choices into `record` and `options`; what no preset holds keeps its value.
void ApplyPreset(const Preset& preset, ProjectConfig& record, OutputOptions& options);

// The record fields a preset holds as key/value texts, every one of them, so that a preset sets
// each field whatever the record held before.
OptionPairs PresetRecordPairs(const ProjectConfig& record);
// The defaults with each field of `pairs` that holds a number applied; other keys are skipped.
ProjectConfig PresetRecordFromPairs(const OptionPairs& pairs);

// The presets that come with the program, in the order they are listed.
const std::vector<Preset>& BuiltInPresets();
