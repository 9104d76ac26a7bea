#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/failures/failure.h"
#include "core/naming/capture_time.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/run/job_share.h"

// One output a file of a run writes, as the plan names it: where it goes, the folder below which
// its missing folders are made at the file's turn (empty when its folder is checked before the
// run), and with keep-both names the name it would have had where the plan gave it a free one.
struct PlannedOutput {
    std::string output;
    std::string madeBelow{};
    std::string takenName{};

    bool operator==(const PlannedOutput&) const = default;
};

// One file of a run as the plan decides it: where it stands in the whole list and the output name
// that position gives.
struct PlannedFile {
    std::string input;
    std::string output;
    int index = 0;
    // The folder below which the missing folders of the output's own are made at the file's turn;
    // empty when the output goes into a folder checked before the run (core/naming/output_tree.h).
    std::string madeBelow{};
    // Why the plan fails the file whatever its name: a listed file that does not lie below the
    // root its folders are kept below (OutsideRoot).
    Failure refusal{};
    // With keep-both names, the name the file would have had where the plan gave it a free one
    // instead: numbers tried later, for a name taken on disk, count on from it. Empty otherwise.
    std::string takenName{};
    // With a list of variants, the outputs of every variant after the first, whose output the
    // fields above hold, in the list's order; empty otherwise.
    std::vector<PlannedOutput> moreOutputs{};

    bool operator==(const PlannedFile&) const = default;
};

// Every output of `file`, its first one (output, madeBelow, takenName) first.
std::vector<PlannedOutput> OutputsOf(const PlannedFile& file);

// A run as it will go: the record it converts with and its files in list order. Only the files of
// `share` are converted; the others stay in the plan, so that names, numbers and the clashes between
// files are those of the whole list.
struct RunJob {
    ProjectConfig record{};
    OutputOptions options;
    std::vector<PlannedFile> files;
    JobShare share;
    // The plan's id (PlanIdOf) where the share records what it leaves beside its outputs, as the
    // shares of a run do (see ShareRecords); empty when it keeps no records.
    std::string planId{};
};

// The job for `files` (in list order) once the record has passed the checks. Every output name is
// decided here, before anything is probed or converted, so later steps never name an output
// again; date and time tokens of a rename pattern read the clock once, for the whole plan. With
// keep-both names, a file whose name another file of the list takes gets a free one here (one taken
// on disk gets one only as it is put in place, from the files then there). The
// job's record names the format the options choose (WithOutputFormat); its share is the whole list.
// `roots` holds each file's root where it has one (FileEntry::szRoot), by list position.
// `now` is the clock's reading the date and time tokens take, and `captured` each file's capture
// time where the names need it (NamesNeedCaptureTimes, ReadCaptureTimes).
RunJob PrepareJob(const ProjectConfig& record, const std::vector<std::string>& files,
                  const OutputOptions& options = {}, const std::vector<std::string>& roots = {},
                  std::time_t now = std::time(nullptr), const std::vector<std::optional<CaptureTime>>& captured = {});

// The plan of `file` at list position `index` in `job` as PrepareJob makes it, where no other file
// of the list changes it (see PlanWaitsForWholeList).
PlannedFile PlanFile(const RunJob& job, const std::string& file, int index, const std::string& root, std::time_t now,
                     const std::optional<CaptureTime>& captured = std::nullopt);

// True when a file's plan depends on files after it in the list, so that none can be planned before
// the whole list is known: keep-both names are chosen free of every name the list plans, and names
// after the capture time have every file's date read first (ReadCaptureTimes).
bool PlanWaitsForWholeList(const RunJob& job);
