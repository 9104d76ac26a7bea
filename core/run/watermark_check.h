#pragma once

#include <string>

#include "core/record/watermark.h"

// Why a run cannot mark its outputs as `mark` asks, in the user's words; empty when it can. A logo
// that cannot be read would fail every file the same way, so the run does not start.
std::string WatermarkRefusal(const Watermark& mark);
