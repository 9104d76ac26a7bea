#pragma once

#include <ctime>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/naming/capture_time.h"
#include "core/run/run_job.h"

// The capture time of each of `files` (the whole list, in list order), for names built from it: the
// EXIF date the file's header brings, from the header kept since the file was loaded or from one
// read now (in batches, side by side, by decoders of the shared pool, and kept for the file's
// conversion); else the file's modification time, in local time or in UTC (`utc`: shares of one
// list on machines in other time zones must name alike). None for a file that cannot be opened,
// which the run fails, and for every file once `stop` lands.
std::vector<std::optional<CaptureTime>> ReadCaptureTimes(const std::vector<std::string>& files, bool utc,
                                                         std::stop_token stop = {});

// PrepareJob, with the capture time of every file read first where the names need it
// (NamesNeedCaptureTimes); `utc` as for ReadCaptureTimes.
RunJob PrepareDatedJob(const ProjectConfig& record, const std::vector<std::string>& files, const OutputOptions& options,
                       const std::vector<std::string>& roots, bool utc, std::time_t now = std::time(nullptr));
