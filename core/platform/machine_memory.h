#pragma once

#include <cstdint>

#include "core/platform/cgroup_files.h"

// The memory, in bytes, that this process may still take without pushing the system or its
// control group into reclaiming: the system's MemAvailable (/proc/meminfo), or less where its
// cgroup, or one above it, leaves less below its limit (v2 memory.max less memory.current; v1
// memory.limit_in_bytes less memory.usage_in_bytes). The files are read through `read`; what
// cannot be read sets no bound, and with none at all the result is UINT64_MAX.
std::uint64_t AvailableMemory(const ReadSystemFile& read);

// The same for this process.
std::uint64_t AvailableMemory();
