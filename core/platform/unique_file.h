#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include "core/platform/file_handle.h"

// A new, empty file of ours in `folder`, named `prefix`-PID-RANDOM-N`suffix` with RANDOM 16 hex
// digits drawn for the name and N counting up in this process. It never takes a name that exists (a file of another run, or one a user made): the
// file is created exclusively. `permissions`: those of a file it stands in for; without them a
// plain create's. An empty handle and path when no name could be had or the folder refused.
struct UniqueFile {
    FileHandle handle;
    std::string path;
};
UniqueFile CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::optional<mode_t> permissions = std::nullopt);
