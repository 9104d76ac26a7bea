#include "cli/run_check.h"

#include <cstdio>

#include "cli/terminal_observer.h"
#include "core/failures/failure_text.h"
#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/run_claims.h"
#include "core/run/share_records.h"

int PrintMissingOutputs(const RunJob& job)
{
    const RunClaims claims(job);
    ShareRecords records(job.planId, std::nullopt);
    int present = 0;
    int missing = 0;
    for (const PlannedFile& file : job.files) {
        if (!job.share.Takes(file.index))
            continue;
        if (const Failure conflict = claims.PlanConflict(file)) {
            std::fprintf(stderr, "kestrova-batch: no output planned: %s: %s\n", PrintablePath(file.input).c_str(),
                         PrintablePath(FailureText(conflict)).c_str());
            continue;
        }
        std::vector<std::string> names = records.NamesOf(file.index, path_text::Folder(file.output));
        if (names.empty())
            names.push_back(file.output);
        for (const std::string& name : names) {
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
