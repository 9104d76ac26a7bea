#include "core/run/convert_worker.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "core/decoding/decoder_pool.h"
#include "core/platform/path_text.h"
#include "core/resources/string_table.h"
#include "core/run/concurrent_files.h"
#include "core/run/converted_ahead.h"
#include "core/run/file_conversion.h"
#include "core/run/file_start.h"
#include "core/run/file_status.h"
#include "core/run/run_claims.h"
#include "core/run/staged_output.h"

namespace {

void Count(RunSummary& summary, FileOutcome outcome, bool standing)
{
    if (outcome == FileOutcome::Skipped && standing)
        ++summary.keptStanding;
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

// One run's state on its own thread: the observer, the standing answer and what its files claim.
class Run {
public:
    Run(const RunJob& job, RunObserver& observer, std::stop_token stop, std::stop_token abort)
        : m_job(job),
          m_observer(observer),
          m_stop(std::move(stop)),
          m_abort(std::move(abort)),
          m_claims(job),
          m_started(job.files.size(), false),
          m_standing(observer.StandingAnswer())
    {
    }

    // `running` holds, converted or ended, the first `ahead` files of the list (ConvertedAhead).
    RunSummary Go(ConcurrentFiles& running, int ahead)
    {
        RemoveStaleStaging();
        running.Release([this](int index) { return Announce(index); },
                        [this](int index, FileConversion* conversion, FileResult result) {
                            Settle(index, conversion, std::move(result));
                        });
        {
            const std::stop_callback abandon(m_abort, [&running] { running.AbandonAll(); });
            for (const PlannedFile& file : m_job.files) {
                if (!m_job.share.Takes(file.index))
                    continue;
                if (file.index < ahead) {
                    TakeOver(file, running);
                    continue;
                }
                running.WaitForSlot();
                running.WaitForOverlap(file);
                if (running.Stopped() || MustStop()) {
                    m_summary.stopped = true;
                    break;
                }
                Begin(file, running);
            }
            running.WaitForAll();
        }
        DecoderPool::Shared().ReleaseStaging();
        if (m_summary.stopped)
            m_summary.notStarted = NotStarted();
        m_observer.RunFinished(m_summary);
        return m_summary;
    }

private:
    bool MustStop() const
    {
        return m_stop.stop_requested() || m_abort.stop_requested() || m_standing == OverwriteAnswer::Cancel ||
               !m_summary.stopReason.empty();
    }

    std::vector<PlannedFile> NotStarted() const
    {
        std::vector<PlannedFile> files;
        for (const PlannedFile& file : m_job.files)
            if (m_job.share.Takes(file.index) && !m_started[static_cast<std::size_t>(file.index)])
                files.push_back(file);
        return files;
    }

    void RemoveStaleStaging()
    {
        std::set<std::string> folders;
        for (const PlannedFile& file : m_job.files)
            if (m_job.share.Takes(file.index))
                folders.insert(path_text::Folder(file.output));
        for (const std::string& folder : folders)
            for (LockedFolder::Left& left : StagedOutput::RemoveStale(folder))
                m_summary.stagingLeft.push_back(std::move(left));
    }

    // Files that cannot end otherwise end before converting: a clash in the plan, or (once the
    // answer is to keep them) outputs that all exist, which the commit would keep anyway.
    void Begin(const PlannedFile& file, ConcurrentFiles& running)
    {
        if (Failure conflict = m_claims.PlanConflict(file)) {
            running.AddEnded(file.index, {FileOutcome::Failed, std::move(conflict), {}, {}});
            return;
        }
        StartFile(file, m_job, KeepsExisting(m_job, m_standing), running);
    }

    // A file begun before the whole list was known, but for the plan's clashes: no answer has been
    // given yet, so what it was begun with stands.
    void TakeOver(const PlannedFile& file, ConcurrentFiles& running)
    {
        if (Failure conflict = m_claims.PlanConflict(file))
            running.Replace(file.index, {FileOutcome::Failed, std::move(conflict), {}, {}});
    }

    // A file's turn: the stop requests and a Cancel answer are looked at here, before each file is
    // reported started, as in a run of one file at a time.
    bool Announce(int index)
    {
        if (MustStop()) {
            m_summary.stopped = true;
            return false;
        }
        m_started[static_cast<std::size_t>(index)] = true;
        m_observer.FileStarted(m_job.files[static_cast<std::size_t>(index)]);
        return true;
    }

    void Settle(int index, FileConversion* conversion, FileResult result)
    {
        const PlannedFile& file = m_job.files[static_cast<std::size_t>(index)];
        if (conversion && result.outcome == FileOutcome::Converted)
            result = m_abort.stop_requested() ? FileResult{FileOutcome::Failed, {.kind = FailureKind::Stopped}, {}, {}}
                                              : conversion->Commit(m_observer, m_standing, m_claims);
        if (conversion && m_summary.stopReason.empty())
            m_summary.stopReason = conversion->StopReason();
        m_claims.Record(result.written, file.input);
        Count(m_summary, result.outcome, KeepsExisting(m_job, m_standing));
        m_observer.FileFinished(file, result);
    }

    const RunJob& m_job;
    RunObserver& m_observer;
    std::stop_token m_stop;
    std::stop_token m_abort;
    RunClaims m_claims;
    std::vector<bool> m_started;  // by list position: reported started
    OverwriteAnswer m_standing;
    RunSummary m_summary;
};

}  // namespace

RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, std::stop_token stop, int parallelFiles,
                         std::stop_token abort)
{
    ConcurrentFiles running(parallelFiles > 0 ? parallelFiles : ConcurrentFiles::SlotsFor(job.files.size()));
    return Run(job, observer, std::move(stop), std::move(abort)).Go(running, 0);
}

RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, ConvertedAhead& ahead, std::stop_token stop,
                         int parallelFiles, std::stop_token abort)
{
    const std::unique_ptr<ConcurrentFiles> running = ahead.TakeOver(job, observer.StandingAnswer());
    if (!running)
        return ConvertWorker(job, observer, std::move(stop), parallelFiles, std::move(abort));
    return Run(job, observer, std::move(stop), std::move(abort)).Go(*running, static_cast<int>(ahead.Count()));
}

std::string TotalsText(int succeeded, int failed)
{
    char text[128];
    std::snprintf(text, sizeof text, LoadStringUtf8(IDS_TOTALS).constData(), succeeded, failed);
    return text;
}
