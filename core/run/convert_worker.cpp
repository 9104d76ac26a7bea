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
#include "core/run/file_status.h"
#include "core/run/run_claims.h"
#include "core/run/share_records.h"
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
          m_records(job.planId.empty() ? nullptr : std::make_unique<ShareRecords>(job.planId, job.share)),
          m_claims(job, m_records.get()),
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
        if (m_records)
            m_summary.recordsNotWritten = m_records->Unwritten();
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
                for (const PlannedOutput& output : OutputsOf(file))
                    folders.insert(path_text::Folder(output.output));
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
        try {
            auto conversion = std::make_unique<FileConversion>(file, m_job);
            if (const std::vector<std::string> outputs = KeptOutputs(*conversion); !outputs.empty()) {
                running.AddEnded(file.index, Kept(file.index, outputs));
                return;
            }
            running.Start(file.index, std::move(conversion));
        } catch (...) {
            running.AddEnded(file.index, FailureOf(std::current_exception()));
        }
    }

    // A file begun before the whole list was known, but for the plan's clashes: no answer has been
    // given yet, so what it was begun with stands.
    void TakeOver(const PlannedFile& file, ConcurrentFiles& running)
    {
        if (Failure conflict = m_claims.PlanConflict(file))
            running.Replace(file.index, {FileOutcome::Failed, std::move(conflict), {}, {}});
    }

    // Whether an existing output is kept without a question: the keep-old choice, or no to all.
    bool KeepsExisting() const
    {
        if (m_job.options.takenName != TakenName::Ask)
            return m_job.options.takenName == TakenName::KeepOld;
        return m_job.record.askBeforeOverwrite && m_standing == OverwriteAnswer::NoToAll;
    }

    // Whether what a share recorded for a file, all still there, ends it kept: wherever existing
    // outputs are not replaced. Keep-both names would otherwise give a re-run's results new names
    // beside the first run's.
    bool KeepsRecorded() const { return m_records && (KeepsExisting() || m_job.options.takenName == TakenName::KeepBoth); }

    // How a file whose outputs are all there ends: kept, unless another file of the run (another
    // share's, by its records) left one of them. Kept outputs are recorded as the file's, so that
    // the completion check knows its numbered frames.
    FileResult Kept(int index, const std::vector<std::string>& outputs)
    {
        for (const std::string& output : outputs)
            if (Failure conflict = m_claims.Conflict(output, index))
                return {FileOutcome::Failed, std::move(conflict), {}, {}};
        // Recorded once: each run again over a kept share would else add its whole list.
        if (m_records && !SameNames(RecordedNames(m_job.files[static_cast<std::size_t>(index)]), outputs))
            m_records->Record(index, outputs);
        return {FileOutcome::Skipped, {.kind = FailureKind::ExistingKept}, {}, outputs.front()};
    }

    // What the shares recorded `file` left in every folder its outputs go into (one a variant may
    // have of its own); empty unless each of them has a record.
    std::vector<std::string> RecordedNames(const PlannedFile& file) const
    {
        std::vector<std::string> names;
        std::set<std::string> folders;
        for (const PlannedOutput& output : OutputsOf(file)) {
            const std::string folder = path_text::Folder(output.output);
            if (!folders.insert(folder).second)
                continue;
            const std::vector<std::string> own = m_records->NamesOf(file.index, folder);
            if (own.empty())
                return {};
            names.insert(names.end(), own.begin(), own.end());
        }
        return names;
    }

    static bool SameNames(std::vector<std::string> a, std::vector<std::string> b)
    {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }

    // The outputs of a file the standing answer would keep whole; empty when it may convert. The
    // planned names are looked at first, as a question would be asked before the source is opened,
    // so a re-run over outputs that are all there reads no source; only where a name is missing
    // and its first frame's is there does the source's header tell which frames it writes.
    std::vector<std::string> KeptOutputs(const FileConversion& conversion) const
    {
        if (KeepsRecorded()) {
            const std::vector<std::string> recorded = RecordedNames(conversion.File());
            if (!recorded.empty() && std::all_of(recorded.begin(), recorded.end(), PathExists))
                return recorded;
        }
        if (!KeepsExisting())
            return {};
        std::vector<std::string> outputs;
        bool framed = false;
        for (const PlannedOutput& planned : OutputsOf(conversion.File())) {
            if (!PathExists(planned.output) && !PathExists(path_text::NumberedName(planned.output, 0)))
                return {};
            framed = framed || !PathExists(planned.output);
            outputs.push_back(planned.output);
        }
        if (!framed)
            return outputs;
        outputs = conversion.ExpectedOutputs();
        if (!std::all_of(outputs.begin(), outputs.end(), PathExists))
            return {};
        return outputs;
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
        if (m_records && result.outcome == FileOutcome::Converted) {
            std::vector<std::string> left = result.written;
            left.insert(left.end(), result.keptToo.begin(), result.keptToo.end());
            m_records->Record(index, left);
        }
        Count(m_summary, result.outcome, KeepsExisting() || KeepsRecorded());
        m_observer.FileFinished(file, result);
    }

    const RunJob& m_job;
    RunObserver& m_observer;
    std::stop_token m_stop;
    std::stop_token m_abort;
    std::unique_ptr<ShareRecords> m_records;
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
    // Ample for the present text: 17 fixed characters, two numbers of at most 11 and the
    // terminator make 40. A longer text would be cut, not overrun.
    char text[128];
    std::snprintf(text, sizeof text, LoadStringUtf8(IDS_TOTALS).constData(), succeeded, failed);
    return text;
}
