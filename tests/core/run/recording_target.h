#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run/convert_messages.h"
#include "core/run/overwrite_answer.h"
#include "core/platform/message_target.h"

// The dialog's side of the worker protocol, for runs without any window: it records what the
// worker reports and answers overwrite questions from a script, as the user would.
class RecordingTarget : public MessageTarget {
public:
    std::vector<OverwriteAnswer> script;  // one answer per question, in order
    std::function<void(int index)> onFile;

    std::vector<std::string> reportedOutputs;
    std::vector<std::string> asked;
    std::vector<std::pair<int, bool>> results;
    std::optional<std::uintptr_t> doneCode;
    // Every FILE and RESULT as (message, index), in the order they came.
    std::vector<std::pair<unsigned, int>> events;

    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (message == UM_CONVERT_FILE || message == UM_CONVERT_RESULT)
            events.emplace_back(message, static_cast<int>(lParam));
        switch (message) {
        case UM_CONVERT_FILE:
            reportedOutputs.emplace_back(reinterpret_cast<const char*>(wParam));
            if (onFile)
                onFile(static_cast<int>(lParam));
            break;
        case UM_CONVERT_ASK:
            asked.emplace_back(reinterpret_cast<const char*>(wParam));
            overwriteAnswer = asked.size() <= script.size() ? script[asked.size() - 1] : OverwriteAnswer::Cancel;
            break;
        case UM_CONVERT_RESULT:
            results.emplace_back(static_cast<int>(lParam), wParam != 0);
            break;
        default:
            break;
        }
        return 0;
    }

    void Post(unsigned message, std::uintptr_t wParam, std::intptr_t) override
    {
        if (message == UM_CONVERT_DONE)
            doneCode = wParam;
    }

    int Succeeded() const
    {
        int count = 0;
        for (const auto& result : results)
            count += result.second ? 1 : 0;
        return count;
    }
};
