/*
 * Defines one program-wide atomic answer that starts out as Ask.
 */
#include "core/run/overwrite_answer.h"

std::atomic<OverwriteAnswer> overwriteAnswer{OverwriteAnswer::Ask};
