#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/failures/failure.h"
#include "core/run/run_job.h"

class ShareRecords;

// What the files of one run claim of each other: the names the run has put in place so far and
// the sources it has still to read. No file may replace either, whatever the overwrite answer:
// the earlier file's result or the later file's source would be lost without a question. With the
// records of the run's shares, neither may a name that another share left for one of its files.
class RunClaims {
public:
    explicit RunClaims(const RunJob& job, ShareRecords* shares = nullptr);

    // Why `file` must not be converted, decided from the plan: the plan refused it, or its output
    // is the output of an earlier file or the source of a later one (its own source is fine: that
    // is converting in place). None when none of these.
    Failure PlanConflict(const PlannedFile& file) const;

    // Why the file at list position `index` must not put a result at `name` (nor keep the file
    // there as its own): an earlier file of the run put one there, a later file has still to read
    // it, or another share recorded it as another file's. None when none of these.
    Failure Conflict(const std::string& name, int index) const;

    // Whether a file of the list plans `name` as its output or reads it as its source, or a file
    // of the run put a result there: a name a free name must not take.
    bool Planned(const std::string& name) const;

    // Whether `name` is there as what a share recorded the file at list position `index` left in
    // an earlier try of the run: the file's own, which its result may take again.
    bool LeftBy(const std::string& name, int index) const;

    // `written` was put in place from `source`.
    void Record(const std::vector<std::string>& written, const std::string& source);

private:
    Failure LaterSourceConflict(const std::string& name, int index) const;

    const RunJob& m_job;
    ShareRecords* m_shares;
    std::unordered_map<std::string, int> m_firstWriter;       // planned output -> first list position
    std::unordered_map<std::string, int> m_lastReader;        // source -> last list position
    std::unordered_map<std::string, std::string> m_written;   // name put in place -> its source
    std::unordered_set<std::string> m_planned;                // every planned output and source
};
