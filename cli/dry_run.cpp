#include "cli/dry_run.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli/terminal_observer.h"
#include "core/failures/failure_text.h"
#include "core/platform/path_text.h"
#include "core/run/file_conversion.h"
#include "core/run/file_status.h"
#include "core/run/free_names.h"
#include "core/run/output_folders.h"
#include "core/run/run_claims.h"

namespace {

using path_text::SameFileKey;

struct Totals {
    int fresh = 0;
    int existing = 0;
    int colliding = 0;
    int failing = 0;  // files the run would fail whatever their names
};

class DryRun {
public:
    explicit DryRun(const RunJob& job) : m_job(job)
    {
        for (const PlannedFile& file : job.files) {
            Failure failure;
            std::vector<std::string> made;
            std::vector<std::string> names;
            std::vector<std::size_t> counts;
            if (Predicts(file)) {
                for (const PlannedOutput& output : OutputsOf(file)) {
                    std::vector<std::string> own;
                    if (!failure && !output.madeBelow.empty())
                        failure = OutputFoldersToMake(output.madeBelow, path_text::Folder(output.output), own);
                    made.insert(made.end(), own.begin(), own.end());
                }
                names = FileConversion(file, job).ExpectedOutputs(failure ? nullptr : &failure, &counts);
            }
            m_failures.push_back(std::move(failure));
            m_made.push_back(std::move(made));
            // An unreadable source still claims its planned names: the run would try them.
            if (names.empty()) {
                counts.clear();
                for (const PlannedOutput& output : OutputsOf(file)) {
                    names.push_back(output.output);
                    counts.push_back(1);
                }
            }
            for (const std::string& name : names)
                m_writers[SameFileKey(name)].push_back(file.index);
            m_readers[SameFileKey(file.input)] = file.index;
            m_outputs.push_back(std::move(names));
            m_counts.push_back(std::move(counts));
        }
    }

    // The files of the job's share only; the others still claim their names in list order, as
    // they do in the run.
    Totals Print()
    {
        RunClaims claims(m_job);
        Totals totals;
        for (const PlannedFile& file : m_job.files) {
            const auto index = static_cast<std::size_t>(file.index);
            std::vector<std::string>& names = m_outputs[index];
            if (!Predicts(file))
                continue;
            // A file the run fails before it writes claims no name.
            const Failure conflict = m_failures[index] ? m_failures[index] : Judge(claims, file, names);
            for (const std::string& folder : m_made[index])
                if (m_shownMade.insert(folder).second)
                    std::printf("would create %s\n", PrintablePath(folder).c_str());
            std::string line = PrintablePath(file.input) + " ->";
            for (std::size_t i = 0; i < names.size(); ++i)
                line += (i ? ", " : " ") + PrintablePath(names[i]) + " (" + State(names[i], file.index, totals) + ")";
            std::printf("%s\n", line.c_str());
            if (m_failures[index])
                ++totals.failing;
            if (conflict)
                std::fprintf(stderr, "kestrova-batch: would not convert: %s: %s\n", PrintablePath(file.input).c_str(),
                             PrintablePath(FailureText(conflict)).c_str());
        }
        return totals;
    }

private:
    // Whether the dry run reads the file's header for the names and failures its conversion would
    // give: only for the files of the job's share, as its run reads no other. Another share's file
    // keeps its planned name, the one name the share's run knows it by, so that no clash is shown
    // with that file's numbered frames, which the run cannot know. (Names that need every file's
    // header, such as capture dates, are the plan's to read, for the whole list.)
    bool Predicts(const PlannedFile& file) const { return m_job.share.Takes(file.index); }

    std::string State(const std::string& name, int index, Totals& totals) const
    {
        const auto writers = m_writers.find(SameFileKey(name));
        for (const int writer : writers == m_writers.end() ? std::vector<int>{} : writers->second)
            if (writer != index) {
                ++totals.colliding;
                return "also written by " + PrintablePath(m_job.files[static_cast<std::size_t>(writer)].input);
            }
        const auto reader = m_readers.find(SameFileKey(name));
        if (reader != m_readers.end() && reader->second != index) {
            ++totals.colliding;
            return "a source of this run";
        }
        if (PathExists(name)) {
            ++totals.existing;
            return "exists";
        }
        ++totals.fresh;
        return "new";
    }

    // The run's own judgement of the file's names, in list order: why it would fail the file, or
    // empty when it would take them. Keeping both, the names are those the run would put it under.
    Failure Judge(RunClaims& claims, const PlannedFile& file, std::vector<std::string>& names) const
    {
        Failure conflict = claims.PlanConflict(file);
        if (!conflict && m_job.options.takenName == TakenName::KeepBoth) {
            if (std::optional<FreeOutput> free =
                    FreeOutputOnDisk(file, m_counts[static_cast<std::size_t>(file.index)], claims))
                names = std::move(free->names);
            else
                conflict = {.kind = FailureKind::NotPlaced, .error = EEXIST, .path = file.output};
        }
        for (std::size_t i = 0; !conflict && i < names.size(); ++i)
            conflict = claims.Conflict(names[i], file.index);
        if (!conflict)
            claims.Record(names, file.input);
        return conflict;
    }

    const RunJob& m_job;
    std::vector<std::vector<std::string>> m_outputs;  // by list position
    std::vector<std::vector<std::size_t>> m_counts;   // by list position: how many of them each output has
    std::vector<Failure> m_failures;                  // by list position: why the run would fail it
    std::vector<std::vector<std::string>> m_made;     // by list position: the folders its turn makes
    std::set<std::string> m_shownMade;
    std::map<std::string, std::vector<int>> m_writers;
    std::map<std::string, int> m_readers;  // source -> its list position
};

}  // namespace

bool PrintDryRun(const RunJob& job, const std::string& folderToCreate)
{
    if (!folderToCreate.empty())
        std::printf("would create %s\n", PrintablePath(folderToCreate).c_str());
    const Totals totals = DryRun(job).Print();
    std::printf("New:%d, Existing:%d, Colliding:%d\n", totals.fresh, totals.existing, totals.colliding);
    std::fflush(stdout);
    return totals.existing == 0 && totals.colliding == 0 && totals.failing == 0;
}
