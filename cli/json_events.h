#pragma once

#include <string>
#include <string_view>

#include "core/run/run_observer.h"

// The lines of --progress jsonl, one JSON object each (without the line end), for scripts and
// schedulers. Positions count from 1 in the whole list, also when a run converts one share of it.
//   {"event":"started","position":P,"input":S,"output":S}
//   {"event":"finished","position":P,"input":S,"output":S,"outcome":"converted"|"failed"|"skipped",
//    "reason":S,"written":[S...],"kept":S}
//   {"event":"not-started","position":P,"input":S,"output":S}
//   {"event":"totals","converted":N,"failed":N,"skipped":N,"not_started":N,"stopped":B}
// "reason" and "kept" are empty when they do not apply; the totals' "failed" also counts PATHs
// given on the command line that could not be loaded (they have no position). A stopped run names
// each file it left unstarted, after the last file finished and before the totals, which count
// those files apart.
std::string StartedEvent(const PlannedFile& file);
std::string NotStartedEvent(const PlannedFile& file);
std::string FinishedEvent(const PlannedFile& file, const FileResult& result);
std::string TotalsEvent(const RunSummary& summary, int failedBeforeRun);

// `bytes` as a JSON string. Paths are bytes in no promised encoding, so only well-formed UTF-8
// passes as it is; each byte that does not belong to it becomes U+FFFD (the event's position still
// names the file exactly). Quotes and backslashes are escaped, control characters and DEL too
// (\n, \t and the like, else \u00XX), so that a line of output stays one line.
std::string JsonString(std::string_view bytes);
