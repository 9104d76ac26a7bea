#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/resize_geometry.h"
#include "core/record/project_config.h"
#include "core/record/variant_settings.h"
#include "core/run/file_status.h"
#include "core/run/run_job.h"
#include "core/run/run_observer.h"
#include "core/run/staged_output.h"

struct ImageHeader;
class RunBudget;
class RunClaims;

// One file of a conversion run, in two parts. Convert is the library's work: it reads the source
// and writes the result into a staging folder of ours, and touches neither the observer nor the
// run's standing answer, so the Converts of several files may go on side by side. Commit belongs
// to the list's order: it settles the names the result takes, which may mean asking the user, and
// puts the result in place, so it runs on the one thread that talks to the observer.
class FileConversion {
public:
    FileConversion(const PlannedFile& file, const RunJob& job);
    ~FileConversion();
    FileConversion(const FileConversion&) = delete;
    FileConversion& operator=(const FileConversion&) = delete;

    const PlannedFile& File() const { return m_file; }

    // Converts into staging. Call it once no earlier file can still change the source: the
    // source's status for keep-date is read when it is opened. Once `abandon` turns true the
    // library gives up and the file fails as stopped. Converted means a result waits for Commit;
    // nothing in the output's folder is changed either way. The library may use `libraryThreads`
    // of its threads for it (0: as many as its limit stands at). Before the library starts, the
    // file waits until its pixels fit in `budget` beside those of the files converting, and fails
    // when they never could or when it has too many frames or pages.
    FileResult Convert(const std::atomic<bool>& abandon, std::uint64_t libraryThreads, RunBudget& budget);

    // Puts a converted result in place: one output, or the numbered frames of a multi-image
    // source, for each of the file's outputs (one a variant). A name another file of the run wrote
    // or has still to read fails the file. When any of the names exists, the overwrite rules apply
    // once for the whole result, naming the first existing one: with asking off it is replaced,
    // else `standing` (NoToAll, YesToAll) or the observer's answer decides, and takes the answer
    // given; the keep-old choice keeps them without asking. An answer that keeps keeps each output
    // with a file there (all its frames) and places the others: the result is skipped only when
    // none is left, and `kept` (with keptToo) names the files kept. Names that did not exist are placed
    // without replacing anything; one that appears meanwhile is an existing file, settled as
    // above. With keep-both names nothing is asked or replaced: a result whose names are taken
    // goes under the first free NAME_<n> (see free_names.h).
    // Either way a name that this file left in an earlier try of its share (RunClaims::LeftBy) is
    // its own: taken again without a question.
    FileResult Commit(RunObserver& observer, OverwriteAnswer& standing, const RunClaims& claims);

    // The names a conversion of the source would most likely write, from the decoder's reading of
    // its header (frame count) and the library's coder for the output (whether it holds several
    // images in one file). Empty when the source cannot be read. `resultFailure`, where given,
    // tells what Convert would fail the file with for the size of its result (see
    // ResultLimitFailure); it is left as it is when the source cannot be read.
    // `counts`, where given, gets how many of the names each output has (OutputsOf's order).
    std::vector<std::string> ExpectedOutputs(Failure* resultFailure = nullptr,
                                             std::vector<std::size_t>* counts = nullptr) const;

    // Why the run must stop after this file: the disk it writes to is full. Empty otherwise.
    const std::string& StopReason() const { return m_stopReason; }

private:
    // Why the file fails before its source is decoded, for its names or the size of its results.
    Failure Refusal(const ImageHeader& header) const;
    std::vector<StagedOutput::Result> Staged() const;
    std::vector<StagedOutput::Result> Unkept(const RunClaims& claims, std::vector<std::string>& kept) const;
    FileResult CommitBeside(const std::vector<StagedOutput::Result>& staged, const RunClaims& claims);
    FileResult Placed(const std::vector<StagedOutput::Result>& results) const;
    int Place(const std::vector<StagedOutput::Result>& results, bool replaceExisting);
    FileResult FailedForSpace();
    // `result` with the quality the conversion chose and its warning.
    FileResult WithQuality(FileResult result) const;

    const RunJob& m_job;
    const ProjectConfig& m_record;
    const OutputOptions& m_options;
    PlannedFile m_file;
    std::vector<PlannedOutput> m_outputs;     // OutputsOf(m_file)
    std::vector<OutputSettings> m_settings;   // each output's own, in the same order
    FileStatus m_sourceStatus;
    std::vector<std::unique_ptr<StagedOutput>> m_staged;  // each output's, once converting
    std::string m_stopReason;
    int m_quality = 0;
    Failure m_warning;
};

// How a file ends when its conversion threw `error`: failed, with what can be said of it.
FileResult FailureOf(std::exception_ptr error);
