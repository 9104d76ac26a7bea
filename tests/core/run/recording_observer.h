#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run/run_observer.h"

// The dialog's side of a run, for runs without any window: it records what the run reports and
// answers overwrite questions from a script, as the user would.
class RecordingObserver : public RunObserver {
public:
    enum class Event { Started, Finished };

    std::vector<OverwriteAnswer> script;  // one answer per question, in order; Cancel after the last
    std::function<void(int index)> onFile;
    OverwriteAnswer standing = OverwriteAnswer::Ask;  // the answer that stands from the run's start

    std::vector<std::string> reportedOutputs;
    std::vector<std::string> asked;
    std::vector<std::pair<int, bool>> results;  // (index, converted) in the order finished
    std::vector<FileResult> finished;
    std::optional<RunSummary> summary;
    // Every start and finish as (event, index), in the order they came.
    std::vector<std::pair<Event, int>> events;

    void FileStarted(const PlannedFile& file) override
    {
        events.emplace_back(Event::Started, file.index);
        reportedOutputs.push_back(file.output);
        if (onFile)
            onFile(file.index);
    }

    OverwriteAnswer StandingAnswer() const override { return standing; }

    OverwriteAnswer AskOverwrite(const PlannedFile& file) override
    {
        asked.push_back(file.output);
        return asked.size() <= script.size() ? script[asked.size() - 1] : OverwriteAnswer::Cancel;
    }

    void FileFinished(const PlannedFile& file, const FileResult& result) override
    {
        events.emplace_back(Event::Finished, file.index);
        results.emplace_back(file.index, result.outcome == FileOutcome::Converted);
        finished.push_back(result);
    }

    void RunFinished(const RunSummary& runSummary) override { summary = runSummary; }

    int Succeeded() const
    {
        int count = 0;
        for (const auto& result : results)
            count += result.second ? 1 : 0;
        return count;
    }

    bool Stopped() const { return summary && summary->stopped; }
};
