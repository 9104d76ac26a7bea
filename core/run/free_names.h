#pragma once

#include <string>
#include <vector>

#include "core/run/run_job.h"

// "Keep both" names: a new file whose name is taken gets the first free name NAME_1.EXT,
// NAME_2.EXT, ... (NAME_1 for a name without an extension).

// `path` with "_<number>" put before its extension.
std::string KeepBothName(const std::string& path, int number);

// The most numbers tried for one file before it fails as having no free name.
inline constexpr int kMostKeepBothNumbers = 100000;

// Gives every file of `files` (the whole list, in list order) whose output an earlier file plans,
// or a later file has still to read, its first free name: one no file of the list plans or reads.
// Decided by list position alone, so that every share of a list names its files alike.
void GiveFreeNames(std::vector<PlannedFile>& files);
