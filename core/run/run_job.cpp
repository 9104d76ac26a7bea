/*
 * Turns a list of files and the chosen settings into a plan that holds each file's output names.
 * PrepareJob first fixes the record and options in the job, then has PlanFile work out each file
 * from them by its list position. Free names come last, because they depend on the names of the
 * whole list. OutputsOf gives readers of the plan one list, whether a file has variants or not.
 */
#include "core/run/run_job.h"

#include <ctime>
#include <optional>

#include "core/naming/output_naming.h"
#include "core/naming/output_tree.h"
#include "core/platform/path_text.h"
#include "core/record/variant_settings.h"
#include "core/run/free_names.h"

namespace {

Failure RootRefusal(const std::string& file, const std::string& root, const ProjectConfig& record,
                    const OutputOptions& options)
{
    // Refuses only when folders are to be kept below a given root and the file has none there; a
    // file without a root passes.
    if (!record.changeFolder || !options.keepStructure || root.empty() || FoldersBelow(file, root))
        return {};
    return {.kind = FailureKind::OutsideRoot, .path = file, .other = root};
}

}  // namespace

std::vector<PlannedOutput> OutputsOf(const PlannedFile& file)
{
    std::vector<PlannedOutput> outputs{{file.output, file.madeBelow, file.takenName}};
    outputs.insert(outputs.end(), file.moreOutputs.begin(), file.moreOutputs.end());
    return outputs;
}

// With variants, each output is the one its variant's settings name, with the variant's suffix
// and sub-folder; the sub-folder is made at the file's turn below the folder the output would have
// gone into, or below the folder that one's own missing folders are made below.
PlannedFile PlanFile(const RunJob& job, const std::string& file, int index, const std::string& root, std::time_t now,
                     const std::optional<CaptureTime>& captured)
{
    const std::optional<OutputPlace> place = PlaceOutput(file, root, job.record, job.options);
    const std::string madeBelow = place ? place->madeBelow : std::string();
    // A refusal does not stop the planning: the file still gets its output names and carries the
    // refusal along.
    const Failure refusal = RootRefusal(file, root, job.record, job.options);
    if (job.options.variants.empty())
        return {file, BuildOutputPath(file, job.record, job.options, index, now, root, captured), index, madeBelow,
                refusal};
    std::vector<PlannedOutput> outputs;
    for (const Variant& variant : job.options.variants) {
        const OutputSettings settings = VariantSettings(job.record, job.options, variant);
        const std::string planned = BuildOutputPath(file, settings.record, settings.options, index, now, root, captured);
        // A folder set by PlaceOutput wins. Otherwise a variant's sub-folder needs a base: for
        // /out/a.jpg and the sub-folder web, that is /out, taken before VariantName changes the
        // name.
        const std::string below = madeBelow.empty() && !variant.folder.empty() ? path_text::Folder(planned) : madeBelow;
        outputs.push_back({VariantName(planned, variant), below});
    }
    // The variants are not empty here, so there is a first output to take.
    PlannedFile planned{file, outputs.front().output, index, outputs.front().madeBelow, refusal};
    planned.moreOutputs.assign(outputs.begin() + 1, outputs.end());
    return planned;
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
    // PlanFile reads the record and options from the job, so both must be set before the loop.
    job.record = WithOutputFormat(record, options);
    job.options = options;
    job.files.reserve(files.size());
    // The roots and capture times may be shorter than the list: with two roots, the third file
    // gets the empty root.
    for (std::size_t i = 0; i < files.size(); ++i)
        job.files.push_back(PlanFile(job, files[i], static_cast<int>(i), i < roots.size() ? roots[i] : kNoRoot, now,
                                     i < captured.size() ? captured[i] : std::nullopt));
    if (options.takenName == TakenName::KeepBoth)
        GiveFreeNames(job.files);
    return job;
}
