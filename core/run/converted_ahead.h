#pragma once

#include <ctime>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/run/loading_list.h"
#include "core/run/overwrite_answer.h"
#include "core/run/run_job.h"

class ConcurrentFiles;

// The files of a run converted into staging while its list is still loading, so that converting
// starts with the first file read instead of after the last. Nothing of theirs is put in place or
// reported meanwhile: the run (ConvertWorker) takes them over once the whole list, its checks and
// its plan are known, settles them in their turn as the files it starts itself, and fails those
// that the plan of the whole list fails (a later file's source, an earlier file's output). A
// refusal of the whole run drops them all, and nothing of them is left.
//
// Only a head of the list converts ahead: the files in list order up to the first that would have
// to wait for the run. That is every file when the output folder is missing (it is made, after
// asking, by the run's checks) and when a file's plan depends on later files
// (PlanWaitsForWholeList); and from the first file that reads or writes what an earlier one does,
// whose output's folder is still to be made, whose output is there already unless the run replaces
// it without a question (the overwrite rules, which may keep it without reading its source, or
// ask, are the run's), or that finds the results waiting for their turn at their most. A share of a list (JobShare) records its outputs as the run goes,
// and is not converted ahead.
class ConvertedAhead {
public:
    // `record` and `options` as the run's checks will be given them; `standing` is the run's
    // standing answer and `now` the clock's reading its plan takes (PrepareJob).
    ConvertedAhead(const ProjectConfig& record, const OutputOptions& options, int parallelFiles,
                   OverwriteAnswer standing, std::time_t now);
    // Abandons the conversions not taken over and waits for them.
    ~ConvertedAhead();
    ConvertedAhead(const ConvertedAhead&) = delete;
    ConvertedAhead& operator=(const ConvertedAhead&) = delete;

    // Converts ahead the files of `list` as they come in, until its load has ended. Once `stop` is
    // requested no other file starts.
    void Follow(LoadingList& list, std::stop_token stop = {});

    // The files converted ahead, which are the first Count() of `job`'s list, for the run of `job`
    // with the standing answer `standing` to settle in their turn; this object must live until
    // that run has ended. None, and their conversions abandoned, where `job` or its answer is not
    // the one they were converted for, or `job` is a share.
    std::unique_ptr<ConcurrentFiles> TakeOver(const RunJob& job, OverwriteAnswer standing);
    std::size_t Count() const { return m_files.size(); }

private:
    bool Open(const std::string& first, std::size_t expected);
    bool Take(const LoadingList::Entry& entry, int index, std::size_t expected);
    bool MayConvert(const PlannedFile& file) const;

    RunJob m_job;  // the plan without its files: record and options as checked for the first file
    int m_parallelFiles;
    OverwriteAnswer m_standing;
    std::time_t m_now;
    std::vector<PlannedFile> m_files;  // the head of the list taken, in order
    std::unique_ptr<ConcurrentFiles> m_running;
};
