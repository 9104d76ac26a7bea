#include "core/run/run_job.h"

#include <ctime>
#include <optional>

#include "core/naming/output_naming.h"
#include "core/naming/output_tree.h"
#include "core/run/free_names.h"

namespace {

Failure RootRefusal(const std::string& file, const std::string& root, const ProjectConfig& record,
                    const OutputOptions& options)
{
    if (!record.changeFolder || !options.keepStructure || root.empty() || FoldersBelow(file, root))
        return {};
    return {.kind = FailureKind::OutsideRoot, .path = file, .other = root};
}

}  // namespace

PlannedFile PlanFile(const RunJob& job, const std::string& file, int index, const std::string& root, std::time_t now,
                     const std::optional<CaptureTime>& captured)
{
    const std::optional<OutputPlace> place = PlaceOutput(file, root, job.record, job.options);
    return {file, BuildOutputPath(file, job.record, job.options, index, now, root, captured), index,
            place ? place->madeBelow : std::string(), RootRefusal(file, root, job.record, job.options)};
}

bool PlanWaitsForWholeList(const RunJob& job)
{
    return job.options.takenName == TakenName::KeepBoth || NamesNeedCaptureTimes(job.record, job.options);
}

RunJob PrepareJob(const ProjectConfig& record, const std::vector<std::string>& files,
                  const OutputOptions& options, const std::vector<std::string>& roots, std::time_t now,
                  const std::vector<std::optional<CaptureTime>>& captured)
{
    static const std::string kNoRoot;
    RunJob job;
    job.record = WithOutputFormat(record, options);
    job.options = options;
    job.files.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        job.files.push_back(PlanFile(job, files[i], static_cast<int>(i), i < roots.size() ? roots[i] : kNoRoot, now,
                                     i < captured.size() ? captured[i] : std::nullopt));
    if (options.takenName == TakenName::KeepBoth)
        GiveFreeNames(job.files);
    return job;
}
