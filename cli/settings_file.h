#pragma once

#include <string>

#include "engine/project_config.h"

// Reads a settings file over `current` the way a loaded file has always been read: at most the
// record's 5036 bytes, read over a default record, accepted only with the record signature in
// its first four bytes; only the bytes the file holds replace those of `current`, and the
// file-list bytes never do. False (and `current` unchanged) when the file cannot be read, lacks the
// signature, or `current` itself lacks it.
bool LoadSettingsFile(const std::string& path, ProjectConfig& current);
