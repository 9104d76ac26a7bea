/*
 * Runs the file list one by one, checking for a stop before each file, and words the final counts.
 * A failed file does not end the run.
 */
#include "engine/convert_worker.h"

#include <cstdio>

#include "engine/convert_messages.h"
#include "engine/convert_one_file.h"
#include "engine/overwrite_answer.h"
#include "platform/message_target.h"
#include "platform/thread_message_queue.h"
#include "resources/string_table.h"

int ConvertWorker(const ProjectConfig& record, const std::vector<std::string>& fileList, MessageTarget& dialog,
                  ThreadMessageQueue& queue)
{
    std::uintptr_t endCode = 0;
    for (std::size_t i = 0; i < fileList.size(); ++i) {
        if (const auto message = queue.Peek(); message && message->message == WM_QUIT) {
            // The quit message supplies its own end code.
            endCode = message->wParam;
            break;
        }
        // A Cancel given during one file takes effect here, before the next one starts.
        if (overwriteAnswer == OverwriteAnswer::Cancel) {
            endCode = kStopCode;
            break;
        }
        ConvertOneFileSafe(fileList[i], record, dialog, static_cast<int>(i));
    }
    dialog.Post(UM_CONVERT_DONE, endCode, 0);
    return 0;
}

std::string TotalsText(int succeeded, int failed)
{
    char text[128];
    // Text beyond 127 bytes is cut.
    std::snprintf(text, sizeof text, LoadStringUtf8(IDS_TOTALS).constData(), succeeded, failed);
    return text;
}
