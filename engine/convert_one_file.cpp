/*
 * Converts one image file and tells the dialog about it by messages. The output path is announced
 * and any overwrite question settled before the image is probed; the library's convert command
 * then writes to a staged output, which is committed only if the command succeeds. A step that
 * fails ends the conversion with false, and ConvertOneFileSafe turns exceptions into the same
 * result.
 */
#include "engine/convert_one_file.h"

#include <cstdio>
#include <vector>

#include <sys/stat.h>

#include "engine/convert_messages.h"
#include "engine/file_status.h"
#include "engine/imaging_bridge.h"
#include "engine/literal_image_path.h"
#include "engine/output_naming.h"
#include "engine/overwrite_answer.h"
#include "engine/resize_geometry.h"
#include "engine/staged_output.h"
#include "platform/message_target.h"

namespace {

// The library cuts longer names, and a cut name is another file.
constexpr std::size_t kLibraryPathLimit = 4096;

bool PathExists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return lstat(path.c_str(), &info) == 0;
}

// Settles an existing output: true to go on and overwrite it.
bool MayOverwrite(const std::string& outputPath, const ProjectConfig& record, MessageTarget& dialog)
{
    if (!record.askBeforeOverwrite || !PathExists(outputPath))
        return true;
    // Only the two "to all" answers stand for later files; a Yes or No left from an earlier file
    // leads to a new question.
    const OverwriteAnswer standing = overwriteAnswer;
    if (standing == OverwriteAnswer::NoToAll)
        return false;
    if (standing == OverwriteAnswer::YesToAll)
        return true;
    dialog.Send(UM_CONVERT_ASK, reinterpret_cast<std::uintptr_t>(outputPath.c_str()), 0);
    // The answer comes back through the shared variable, so the dialog must have stored it before
    // Send returns. Cancel refuses this file and stays there for ConvertWorker to find.
    const OverwriteAnswer answer = overwriteAnswer;
    return answer == OverwriteAnswer::Yes || answer == OverwriteAnswer::YesToAll;
}

std::string ExactSize(const SizeI& size)
{
    char text[64];
    // The "!" makes the library take both sides exactly instead of keeping the proportions: 640 by
    // 480 gives "!640x480".
    std::snprintf(text, sizeof text, "!%dx%d", size.cx, size.cy);
    return text;
}

}  // namespace

bool ConvertOneFile(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index)
{
    // Read before anything is written, so the source's times are still known if the output
    // replaces it.
    const FileStatus sourceStatus = ReadFileStatus(inputPath);
    const std::string outputPath = BuildOutputPath(inputPath, record, index);
    dialog.Send(UM_CONVERT_FILE, reinterpret_cast<std::uintptr_t>(outputPath.c_str()), index);
    if (!MayOverwrite(outputPath, record, dialog))
        return false;
    // The limit leaves room for the terminating null: 4095 bytes pass, 4096 fail.
    if (inputPath.size() >= kLibraryPathLimit || outputPath.size() >= kLibraryPathLimit)
        return false;

    int w0 = 0;
    int h0 = 0;
    {
        const ImagePtr probe = ProbeImage(inputPath, true);
        if (!probe)
            return false;
        w0 = static_cast<int>(probe->columns);
        h0 = static_cast<int>(probe->rows);
    }

    const LiteralImagePath input(inputPath);
    StagedOutput staged(outputPath);
    if (input.Name().empty() || staged.LibraryName().empty())
        return false;
    std::vector<std::string> args{"convert", input.Name()};
    const NewSize newSize = ComputeNewSize(record, w0, h0);
    if (newSize.resizeNeeded) {
        args.push_back("-resize");
        args.push_back(ExactSize(newSize.size));
    }
    args.push_back(staged.LibraryName());
    if (!RunConvertCommand(args))
        return false;
    const std::vector<std::string> placed = staged.Commit();
    if (placed.empty())
        return false;
    if (record.keepDateTime)
        CopyDateTime(sourceStatus, placed);
    return true;
}

bool ConvertOneFileSafe(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index)
{
    bool converted = false;
    try {
        converted = ConvertOneFile(inputPath, record, dialog, index);
    } catch (...) {
        converted = false;
    }
    // Refused and failed files report 0 here too, so the dialog hears a result for either.
    dialog.Send(UM_CONVERT_RESULT, converted ? 1 : 0, index);
    return converted;
}
