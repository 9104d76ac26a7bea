#pragma once

#include <string>

#include "core/failures/failure.h"

// The failure the system's `error` (an errno) stands for at `path`: not found, permission
// denied, a full disk, or another system error, naming `path` in the words when it is given.
Failure SystemFailure(int error, const std::string& path = {});
