/*
 * Checks a run's outputs against the disk: files of the job's share are walked in list order,
 * tested for a planned conflict, then turned into names to look for, each counted as present or
 * missing. Those names come from the shares' records or, in a folder without any, from the plan.
 * Missing names and totals go to stdout, conflicts to stderr.
 */
#include "cli/run_check.h"

#include <cstdio>
#include <set>

#include "cli/terminal_observer.h"
#include "core/failures/failure_text.h"
#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/run_claims.h"
#include "core/run/share_records.h"

namespace {

// What a share recorded `file` left in each folder its outputs go into (one a variant may have of
// its own), else the outputs planned there.
std::vector<std::string> NamesToCheck(ShareRecords& records, const PlannedFile& file)
{
    const std::vector<PlannedOutput> outputs = OutputsOf(file);
    std::vector<std::string> names;
    std::set<std::string> folders;
    for (const PlannedOutput& output : outputs) {
        const std::string folder = path_text::Folder(output.output);
        // A folder is handled at its first output only, since the loop below gathers all outputs
        // planned there; a second pass would count them twice. Outputs a/x.jpg, a/y.jpg and
        // b/x.jpg give two lookups, a and b.
        if (!folders.insert(folder).second)
            continue;
        std::vector<std::string> own = records.NamesOf(file.index, folder);
        if (own.empty())
            for (const PlannedOutput& planned : outputs)
                if (path_text::Folder(planned.output) == folder)
                    own.push_back(planned.output);
        names.insert(names.end(), own.begin(), own.end());
    }
    return names;
}

}  // namespace

int PrintMissingOutputs(const RunJob& job)
{
    const RunClaims claims(job);
    ShareRecords records(job.planId, std::nullopt);
    int present = 0;
    int missing = 0;
    for (const PlannedFile& file : job.files) {
        if (!job.share.Takes(file.index))
            continue;
        // Tested before any name is looked up: the name may well exist as another file's output
        // and would wrongly count as present.
        if (const Failure conflict = claims.PlanConflict(file)) {
            std::fprintf(stderr, "kestrova-batch: no output planned: %s: %s\n", PrintablePath(file.input).c_str(),
                         PrintablePath(FailureText(conflict)).c_str());
            continue;
        }
        for (const std::string& name : NamesToCheck(records, file)) {
            if (PathExists(name)) {
                ++present;
                continue;
            }
            ++missing;
            std::printf("missing %s (list position %d: %s)\n", PrintablePath(name).c_str(), file.index + 1,
                        PrintablePath(file.input).c_str());
        }
    }
    std::printf("Present:%d, Missing:%d\n", present, missing);
    std::fflush(stdout);
    return missing;
}
