#include "core/run/file_start.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/path_text.h"
#include "core/run/concurrent_files.h"
#include "core/run/file_conversion.h"
#include "core/run/file_status.h"

namespace {

// The outputs of a file the standing answer would keep whole; empty when it may convert. The
// planned name is looked at first, as a question would be asked before the source is opened,
// so a re-run over outputs that are all there reads no source; only where that name is missing
// and its first frame's is there does the source's header tell which frames it writes.
std::vector<std::string> KeptOutputs(const FileConversion& conversion)
{
    const std::string& output = conversion.File().output;
    if (PathExists(output))
        return {output};
    if (!PathExists(path_text::NumberedName(output, 0)))
        return {};
    std::vector<std::string> outputs = conversion.ExpectedOutputs();
    if (!std::all_of(outputs.begin(), outputs.end(), PathExists))
        return {};
    return outputs;
}

}  // namespace

bool KeepsExisting(const RunJob& job, OverwriteAnswer standing)
{
    if (job.options.takenName != TakenName::Ask)
        return job.options.takenName == TakenName::KeepOld;
    return job.record.askBeforeOverwrite && standing == OverwriteAnswer::NoToAll;
}

void StartFile(const PlannedFile& file, const RunJob& job, bool keepsExisting, ConcurrentFiles& running)
{
    try {
        auto conversion = std::make_unique<FileConversion>(file, job);
        if (keepsExisting)
            if (const std::vector<std::string> outputs = KeptOutputs(*conversion); !outputs.empty()) {
                running.AddEnded(file.index,
                                 {FileOutcome::Skipped, {.kind = FailureKind::ExistingKept}, {}, outputs.front()});
                return;
            }
        running.Start(file.index, std::move(conversion));
    } catch (...) {
        running.AddEnded(file.index, FailureOf(std::current_exception()));
    }
}
