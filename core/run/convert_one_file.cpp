/*
 * Converts a single file on the calling thread and tells the dialog how it ended, with a guarded
 * form that lets no conversion error escape.
 */
#include "core/run/convert_one_file.h"

#include "core/run/convert_messages.h"
#include "core/run/file_conversion.h"
#include "core/platform/message_target.h"

bool ConvertOneFile(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index)
{
    const FileConversion conversion(inputPath, record, index);
    return conversion.Begin(dialog) && conversion.Run();
}

bool ConvertOneFileSafe(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index)
{
    bool converted = false;
    try {
        converted = ConvertOneFile(inputPath, record, dialog, index);
    } catch (...) {
        converted = false;
    }
    // Sent after the try block, so a conversion that threw is reported as 0 too.
    dialog.Send(UM_CONVERT_RESULT, converted ? 1 : 0, index);
    return converted;
}
