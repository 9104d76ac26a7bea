#pragma once

#include <string>

#include "core/failures/failure.h"

// The user's words for `failure`: the one place they are made. The library's own words stand
// where it gave some; the paths are the user's. Empty for no failure.
std::string FailureText(const Failure& failure);
