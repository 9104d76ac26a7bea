#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run/run_job.h"

class RunClaims;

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

// The names of a result of `count` files put under `output`: the name itself, or a frame's number
// with each.
std::vector<std::string> NamesUnder(const std::string& output, std::size_t count);

// Where keep-both puts a result of `file` at commit, of counts[i] files for its output i
// (OutputsOf), trying from `from` on: the plan's names (0), else NAME_1, NAME_2, ... of the names
// the plan gave or, had it given free ones, would have given, one number for all the outputs; the
// first whose names none exists (but as what an earlier try of the run left of this file,
// RunClaims::LeftBy), no other file of the run put in place and, numbered, no file of the list
// plans. None when no number up to kMostKeepBothNumbers is free.
struct FreeOutput {
    int number = 0;
    std::vector<std::string> names;
    bool replacesOwn = false;  // one of the names holds what an earlier try left of this file
};
std::optional<FreeOutput> FreeOutputOnDisk(const PlannedFile& file, const std::vector<std::size_t>& counts,
                                           const RunClaims& claims, int from = 0);
