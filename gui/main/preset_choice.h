#pragma once

#include "core/record/output_options.h"
#include "core/record/project_config.h"

class QWidget;

// Runs the Presets dialog over the stored presets, `record` and `options` being the choices its
// Save keeps; when a preset is used, puts its choices into them and returns true.
bool ChoosePreset(QWidget* parent, ProjectConfig& record, OutputOptions& options);
