#pragma once

#include <string>
#include <vector>

#include "core/failures/failure.h"
#include "core/platform/locked_folder.h"
#include "core/run/overwrite_answer.h"
#include "core/run/run_job.h"

enum class FileOutcome { Converted, Skipped, Failed };

// How one file of a run ended. Skipped means an existing output was kept by the overwrite answer.
// `failure` says why a file was not converted, naming the user's paths only; none when converted.
struct FileResult {
    FileOutcome outcome = FileOutcome::Failed;
    Failure failure;
    std::vector<std::string> written;  // the files put in place, numbered frames included
    std::string kept;                  // Skipped: the existing file the answer kept (a frame's name too)
    // The quality a search for an output within the options' maxBytes chose, 0 where none ran;
    // an OverTargetSize warning where it was written larger all the same.
    int quality = 0;
    Failure warning{};
    // Converted with several outputs (variants): the existing files the answer kept beside what
    // was written, `kept` the first of them.
    std::vector<std::string> keptToo{};
};

struct RunSummary {
    int converted = 0;
    int skipped = 0;
    int keptStanding = 0;  // of the skipped, those kept by an answer that stands for the run
    int failed = 0;
    bool stopped = false;  // a stop request, a Cancel answer or a full disk ended the run before its last file
    std::string stopReason;  // why a full disk stopped the run, naming the folder; empty otherwise
    // The files of the run's share that a stop left unstarted, in list order: neither converted
    // nor failed, and not counted in the totals.
    std::vector<PlannedFile> notStarted;
    // Staging folders in the run's output folders that a run on another host may have left on a
    // network file system: not removed, as that run may still be using them.
    std::vector<LockedFolder::Left> stagingLeft;
    // The output folders where the share could not record what it left (see ShareRecords).
    std::vector<std::string> recordsNotWritten;
};

// Who watches a run. Every call comes from the thread that runs it, in list order, as a run of one
// file at a time would make them, whatever number of files convert side by side: FileStarted (once
// the file before has finished), then, when its converted result would replace an existing file
// and that needs an answer, one AskOverwrite for all the files it writes, then FileFinished;
// RunFinished last.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void FileStarted(const PlannedFile& file) = 0;
    // The answer that stands from the run's start, given before any question (a command's
    // --overwrite): NoToAll or YesToAll; Ask when questions are to be asked.
    virtual OverwriteAnswer StandingAnswer() const { return OverwriteAnswer::Ask; }
    // Yes, No, Cancel, NoToAll or YesToAll. Cancel keeps the file and stops the run.
    virtual OverwriteAnswer AskOverwrite(const PlannedFile& file) = 0;
    virtual void FileFinished(const PlannedFile& file, const FileResult& result) = 0;
    virtual void RunFinished(const RunSummary& summary) = 0;
};
