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

RunJob PrepareJob(const ProjectConfig& record, const std::vector<std::string>& files,
                  const OutputOptions& options, const std::vector<std::string>& roots,
                  const std::vector<std::optional<CaptureTime>>& captured)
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
        const std::optional<OutputPlace> place = PlaceOutput(files[i], root, job.record, options);
        const std::optional<CaptureTime> taken = i < captured.size() ? captured[i] : std::nullopt;
        job.files.push_back({files[i], BuildOutputPath(files[i], job.record, options, index, now, root, taken), index,
                             place ? place->madeBelow : std::string(), RootRefusal(files[i], root, job.record, options)});
    }
    if (options.takenName == TakenName::KeepBoth)
        GiveFreeNames(job.files);
    return job;
}
