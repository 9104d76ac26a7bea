#include "core/run/file_conversion.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "core/run/convert_messages.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/literal_image_path.h"
#include "core/naming/output_naming.h"
#include "core/run/overwrite_answer.h"
#include "core/run/staged_output.h"
#include "core/platform/message_target.h"

namespace {

// The library cuts longer names, and a cut name is another file.
constexpr std::size_t kLibraryPathLimit = 4096;

// Decoding at a DCT scale pays only when the decoder can at least halve the picture, and the
// resize should still filter from at least twice the pixels it writes.
constexpr int kShrinkOnLoadFactor = 2;

bool PathExists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Settles an existing output: true to go on and overwrite it.
bool MayOverwrite(const std::string& outputPath, const ProjectConfig& record, MessageTarget& dialog)
{
    if (!record.askBeforeOverwrite || !PathExists(outputPath))
        return true;
    const OverwriteAnswer standing = overwriteAnswer;
    if (standing == OverwriteAnswer::NoToAll)
        return false;
    if (standing == OverwriteAnswer::YesToAll)
        return true;
    dialog.Send(UM_CONVERT_ASK, reinterpret_cast<std::uintptr_t>(outputPath.c_str()), 0);
    const OverwriteAnswer answer = overwriteAnswer;
    return answer == OverwriteAnswer::Yes || answer == OverwriteAnswer::YesToAll;
}

std::string SizeText(const char* format, SizeI size)
{
    char text[64];
    std::snprintf(text, sizeof text, format, size.cx, size.cy);
    return text;
}

}  // namespace

std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          SizeI source, bool jpegSource, const NewSize& newSize)
{
    std::vector<std::string> args{"convert"};
    const SizeI hint{newSize.size.cx * kShrinkOnLoadFactor, newSize.size.cy * kShrinkOnLoadFactor};
    if (jpegSource && newSize.resizeNeeded && hint.cx * kShrinkOnLoadFactor <= source.cx &&
        hint.cy * kShrinkOnLoadFactor <= source.cy) {
        args.push_back("-define");
        args.push_back(SizeText("jpeg:size=%dx%d", hint));
    }
    args.push_back(inputName);
    if (newSize.resizeNeeded) {
        args.push_back("-resize");
        args.push_back(SizeText("!%dx%d", newSize.size));
    }
    args.push_back(outputName);
    return args;
}

FileConversion::FileConversion(const std::string& inputPath, const ProjectConfig& record, int index)
    : m_record(record),
      m_inputPath(inputPath),
      m_outputPath(BuildOutputPath(inputPath, record, index)),
      m_sourceStatus(ReadFileStatus(inputPath)),
      m_index(index)
{
}

bool FileConversion::Begin(MessageTarget& dialog) const
{
    dialog.Send(UM_CONVERT_FILE, reinterpret_cast<std::uintptr_t>(m_outputPath.c_str()), m_index);
    return MayOverwrite(m_outputPath, m_record, dialog) && m_inputPath.size() < kLibraryPathLimit &&
           m_outputPath.size() < kLibraryPathLimit;
}

bool FileConversion::Run() const
{
    SizeI source;
    bool jpegSource = false;
    {
        const ImagePtr probe = ProbeImage(m_inputPath, true);
        if (!probe)
            return false;
        source = {static_cast<int>(probe->columns), static_cast<int>(probe->rows)};
        jpegSource = std::strcmp(probe->magick, "JPEG") == 0;
    }

    const LiteralImagePath input(m_inputPath);
    StagedOutput staged(m_outputPath);
    if (input.Name().empty() || staged.LibraryName().empty())
        return false;
    const NewSize newSize = ComputeNewSize(m_record, source.cx, source.cy);
    if (!RunConvertCommand(ConvertArguments(input.Name(), staged.LibraryName(), source, jpegSource, newSize)))
        return false;
    const std::vector<std::string> placed = staged.Commit();
    if (placed.empty())
        return false;
    if (m_record.keepDateTime)
        CopyDateTime(m_sourceStatus, placed);
    return true;
}
