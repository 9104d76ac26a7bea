#include "core/run/convert_worker.h"

#include <cstdio>
#include <memory>

#include "core/run/concurrent_files.h"
#include "core/run/convert_messages.h"
#include "core/run/file_conversion.h"
#include "core/run/overwrite_answer.h"
#include "core/platform/message_target.h"
#include "core/platform/thread_message_queue.h"
#include "core/resources/string_table.h"

namespace {

// File `index` once no earlier file still converting can change what it finds; null when it
// cannot even be named (any exception fails this file only).
std::unique_ptr<FileConversion> PrepareFile(const std::string& inputPath, const ProjectConfig& record, int index,
                                            ConcurrentFiles& running)
{
    try {
        auto conversion = std::make_unique<FileConversion>(inputPath, record, index);
        running.WaitForOverlap(*conversion);
        return conversion;
    } catch (...) {
        return nullptr;
    }
}

// The list-order part of a file: its start report and its overwrite question; then its
// conversion goes on beside the others.
void BeginFile(std::unique_ptr<FileConversion> conversion, int index, MessageTarget& dialog, ConcurrentFiles& running)
{
    bool begun = false;
    try {
        begun = conversion && conversion->Begin(dialog);
    } catch (...) {
        begun = false;
    }
    if (begun)
        running.Start(index, std::move(conversion));
    else
        running.AddEnded(index, false);
}

}  // namespace

int ConvertWorker(const ProjectConfig& record, const std::vector<std::string>& fileList, MessageTarget& dialog,
                  ThreadMessageQueue& queue, int parallelFiles)
{
    const int fileSlots = parallelFiles > 0 ? parallelFiles : ConcurrentFiles::SlotsFor(fileList.size());
    std::uintptr_t endCode = 0;
    {
        ConcurrentFiles running(fileSlots, [&dialog](int index, bool converted) {
            dialog.Send(UM_CONVERT_RESULT, converted ? 1 : 0, index);
        });
        for (std::size_t i = 0; i < fileList.size(); ++i) {
            running.WaitForSlot();
            std::unique_ptr<FileConversion> conversion = PrepareFile(fileList[i], record, static_cast<int>(i), running);
            if (const auto message = queue.Peek(); message && message->message == WM_QUIT) {
                endCode = message->wParam;
                break;
            }
            if (overwriteAnswer == OverwriteAnswer::Cancel) {
                endCode = kStopCode;
                break;
            }
            BeginFile(std::move(conversion), static_cast<int>(i), dialog, running);
        }
        running.WaitForAll();
    }
    dialog.Post(UM_CONVERT_DONE, endCode, 0);
    return 0;
}

std::string TotalsText(int succeeded, int failed)
{
    char text[128];
    std::snprintf(text, sizeof text, LoadStringUtf8(IDS_TOTALS).constData(), succeeded, failed);
    return text;
}
