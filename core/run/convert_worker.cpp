#include "core/run/convert_worker.h"

#include <cstdio>
#include <memory>

#include "core/resources/string_table.h"
#include "core/run/concurrent_files.h"
#include "core/run/file_conversion.h"

namespace {

// The list-order part of a file: its start, its overwrite question, and the source's status read
// only now, after any earlier file that writes the source has finished; then its conversion goes
// on beside the others.
void BeginFile(const PlannedFile& file, const ProjectConfig& record, RunObserver& observer,
               OverwriteAnswer& standing, ConcurrentFiles& running)
{
    FileResult ended;
    try {
        auto conversion = std::make_unique<FileConversion>(file, record);
        ended = conversion->Begin(observer, standing);
        if (ended.outcome == FileOutcome::Converted) {
            running.Start(file.index, std::move(conversion));
            return;
        }
    } catch (...) {
        ended = FailureOf(std::current_exception());
    }
    running.AddEnded(file.index, std::move(ended));
}

void Count(RunSummary& summary, FileOutcome outcome)
{
    switch (outcome) {
    case FileOutcome::Converted:
        ++summary.converted;
        return;
    case FileOutcome::Skipped:
        ++summary.skipped;
        return;
    case FileOutcome::Failed:
        ++summary.failed;
        return;
    }
}

}  // namespace

RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, std::stop_token stop, int parallelFiles)
{
    const int fileSlots = parallelFiles > 0 ? parallelFiles : ConcurrentFiles::SlotsFor(job.files.size());
    RunSummary summary;
    OverwriteAnswer standing = OverwriteAnswer::Ask;
    {
        ConcurrentFiles running(fileSlots, [&](int index, const FileResult& result) {
            Count(summary, result.outcome);
            observer.FileFinished(job.files[static_cast<std::size_t>(index)], result);
        });
        for (const PlannedFile& file : job.files) {
            running.WaitForSlot();
            running.WaitForOverlap(file);
            if (stop.stop_requested() || standing == OverwriteAnswer::Cancel) {
                summary.stopped = true;
                break;
            }
            BeginFile(file, job.record, observer, standing, running);
        }
        running.WaitForAll();
    }
    observer.RunFinished(summary);
    return summary;
}

std::string TotalsText(int succeeded, int failed)
{
    char text[128];
    std::snprintf(text, sizeof text, LoadStringUtf8(IDS_TOTALS).constData(), succeeded, failed);
    return text;
}
