/*
 * Holds the overwrite answer shared across files, Ask at first.
 */
#include "engine/overwrite_answer.h"

std::atomic<OverwriteAnswer> overwriteAnswer{OverwriteAnswer::Ask};
