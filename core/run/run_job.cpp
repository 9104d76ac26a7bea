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
    if (!record.changeFolder || !options.keepStructure || root.empty() || FoldersBelow(file, root))
        return {};
    return {.kind = FailureKind::OutsideRoot, .path = file, .other = root};
}

// The outputs of the file at list position `index`: the one the run's settings name, or one a
// variant. A variant's sub-folder is made at the file's turn below the folder the output would
// have gone into, or below the folder that one's own missing folders are made below.
std::vector<PlannedOutput> PlanOutputs(const std::string& file, int index, const std::string& root,
                                       const RunJob& job, std::time_t now)
{
    const std::optional<OutputPlace> place = PlaceOutput(file, root, job.record, job.options);
    const std::string madeBelow = place ? place->madeBelow : std::string();
    if (job.options.variants.empty())
        return {{BuildOutputPath(file, job.record, job.options, index, now, root), madeBelow}};
    std::vector<PlannedOutput> outputs;
    for (const Variant& variant : job.options.variants) {
        const OutputSettings settings = VariantSettings(job.record, job.options, variant);
        const std::string planned = BuildOutputPath(file, settings.record, settings.options, index, now, root);
        const std::string below = madeBelow.empty() && !variant.folder.empty() ? path_text::Folder(planned) : madeBelow;
        outputs.push_back({VariantName(planned, variant), below});
    }
    return outputs;
}

}  // namespace

std::vector<PlannedOutput> OutputsOf(const PlannedFile& file)
{
    std::vector<PlannedOutput> outputs{{file.output, file.madeBelow, file.takenName}};
    outputs.insert(outputs.end(), file.moreOutputs.begin(), file.moreOutputs.end());
    return outputs;
}

RunJob PrepareJob(const ProjectConfig& record, const std::vector<std::string>& files,
                  const OutputOptions& options, const std::vector<std::string>& roots)
{
    static const std::string kNoRoot;
    RunJob job;
    job.record = WithOutputFormat(record, options);
    job.options = options;
    const std::time_t now = std::time(nullptr);
    job.files.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string& root = i < roots.size() ? roots[i] : kNoRoot;
        std::vector<PlannedOutput> outputs = PlanOutputs(files[i], index, root, job, now);
        job.files.push_back({files[i], outputs.front().output, index, outputs.front().madeBelow,
                             RootRefusal(files[i], root, job.record, options)});
        job.files.back().moreOutputs.assign(outputs.begin() + 1, outputs.end());
    }
    if (options.takenName == TakenName::KeepBoth)
        GiveFreeNames(job.files);
    return job;
}
