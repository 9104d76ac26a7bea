#include "core/run/run_job.h"

#include <ctime>

#include "core/naming/output_naming.h"
#include "core/run/free_names.h"

RunJob PrepareJob(const ProjectConfig& record, const std::vector<std::string>& files,
                  const OutputOptions& options)
{
    RunJob job;
    job.record = WithOutputFormat(record, options);
    job.options = options;
    const std::time_t now = std::time(nullptr);
    job.files.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int index = static_cast<int>(i);
        job.files.push_back({files[i], BuildOutputPath(files[i], job.record, options, index, now), index});
    }
    if (options.takenName == TakenName::KeepBoth)
        GiveFreeNames(job.files);
    return job;
}
