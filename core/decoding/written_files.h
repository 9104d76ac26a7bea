#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The files a conversion to the staging name `stagedName` wrote: the one output, or one a frame
// (name-0.ext, name-1.ext, ...) for a multi-image source written to a single-image format.
std::vector<std::string> WrittenFiles(const std::string& stagedName);

// The file-size limit (RLIMIT_FSIZE) where one is set and a file the conversion wrote has reached
// it: the write past it failed, whatever the library then said of it.
std::optional<std::uint64_t> ReachedFileSizeLimit(const std::string& stagedName);
