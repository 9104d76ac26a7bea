#include "core/run/check_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "core/decoding/picture_limits.h"
#include "core/geometry/resize_geometry.h"
#include "core/naming/output_naming.h"
#include "core/platform/path_text.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "core/run/watermark_check.h"

namespace {

SettingsCheck Refuse(int messageId, const std::string& text, CheckFocus focus,
                     CheckSeverity severity = CheckSeverity::Warning)
{
    SettingsCheck check;
    check.messageId = messageId;
    check.message = text;
    check.focus = focus;
    check.severity = severity;
    return check;
}

SettingsCheck Pass()
{
    SettingsCheck check;
    check.ok = true;
    return check;
}

SettingsCheck Refuse(int messageId, CheckFocus focus)
{
    return Refuse(messageId, LoadStringUtf8(messageId).toStdString(), focus);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && IsFolder(folder);
}

// The factor as stored, in the fewest digits that read back as it: 99999, 1e+30, inf.
std::string ScaleText(float scale)
{
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), scale).ptr;
    return std::string(text.data(), end);
}

// A factor that makes even a 1-pixel picture wider than a side may be would fail every file in the
// run; refused before it, with the factor, rather than once a file.
SettingsCheck CheckScaleLimit(const ProjectConfig& record)
{
    const std::string scale = ScaleText(record.scale);
    if (!std::isfinite(record.scale))
        return Refuse(0, FormatWithText(kScaleNotFinite, scale), CheckFocus::Percentage);
    const std::uint64_t side = std::min(ConversionPictureLimits().width, ConversionPictureLimits().height);
    const SizeI smallest = ComputeNewSize(record, 1, 1).size;
    if (static_cast<std::uint64_t>(std::max(smallest.cx, smallest.cy)) <= side)
        return Pass();
    return Refuse(0, FormatWithText(FormatWithText(kScaleTooLarge, scale), std::to_string(side)),
                  CheckFocus::Percentage);
}

// The refusal of the resize mode in use, if its size is not positive.
SettingsCheck CheckResize(const ProjectConfig& record)
{
    if (!record.resize)
        return Pass();
    switch (record.resizeMode) {
    case Pixels:
        if (record.newWidth <= 0)
            return Refuse(IDS_WIDTH_ZERO, CheckFocus::PixelsWidth);
        if (record.newHeight <= 0)
            return Refuse(IDS_HEIGHT_ZERO, CheckFocus::PixelsHeight);
        break;
    case Percentage:
        if (std::isfinite(record.scale) && !(record.scale > 0))
            return Refuse(IDS_PERCENT_ZERO, CheckFocus::Percentage);
        return CheckScaleLimit(record);
    case OneSide:
        if (record.sidePixels <= 0)
            return Refuse(IDS_SIDE_ZERO, CheckFocus::SidePixels);
        break;
    default:
        break;
    }
    return Pass();
}

// True when a name the run would write is longer than a file name can be. Every file is looked
// at: "*", "$P" and "$F" make names of different lengths. Every capture time gives the same
// length, so any stands for the file's own, which is read only once the run is planned.
bool AnyNameTooLong(const ProjectConfig& record, const OutputOptions& options, const std::vector<std::string>& fileList)
{
    const std::time_t now = std::time(nullptr);
    const CaptureTime anyTime{2000, 1, 1, 0, 0, 0};
    for (std::size_t i = 0; i < fileList.size(); ++i) {
        const std::string output =
            BuildOutputPath(fileList[i], record, options, static_cast<int>(i), now, {}, anyTime);
        const auto separator = path_text::LastSeparator(output);
        const std::size_t nameLength = separator == std::string::npos ? output.size() : output.size() - separator - 1;
        if (nameLength > NAME_MAX)
            return true;
    }
    return false;
}

// The rename pattern in use. A separator would let a pattern from a settings file write into
// another folder ("../"), so it is refused outright rather than taken apart.
SettingsCheck CheckPattern(const ProjectConfig& record, const OutputOptions& options,
                           const std::vector<std::string>& fileList)
{
    const std::string pattern = RenamePatternOf(record, options);
    if (const int refusal = RenamePatternRefusal(pattern))
        return Refuse(refusal, CheckFocus::RenamePattern);
    if (AnyNameTooLong(record, options, fileList))
        return Refuse(IDS_RENAME_NAME_TOO_LONG,
                      FormatWithText(LoadStringUtf8(IDS_RENAME_NAME_TOO_LONG).toStdString(), pattern),
                      CheckFocus::RenamePattern);
    return Pass();
}

// The checks, with `confirmCreate` asked about a missing folder. Without one nothing is created
// and a missing folder passes.
SettingsCheck Check(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList,
                    const ConfirmCreateFolder* confirmCreate, bool& folderMissing)
{
    if (fileList.empty())
        return Refuse(IDS_NO_FILES, CheckFocus::AddFiles);
    std::string folder = OutputFolderOf(record, options);
    if (folder.empty())
        return Refuse(IDS_NO_OUTPUT_FOLDER, CheckFocus::OutputFolder);
    if (folder.front() != kPathSeparator) {
        const std::string& first = fileList.front();
        const auto separator = path_text::LastSeparator(first);
        if (separator != std::string::npos)
            folder = first.substr(0, separator + 1) + folder;
        if (!SetOutputFolder(record, options, folder))
            return Refuse(0, FormatWithText(kFolderTooLong, folder), CheckFocus::OutputFolder, CheckSeverity::Error);
    }
    folderMissing = !IsFolder(folder);
    if (folderMissing && confirmCreate) {
        const std::string question = FormatWithText(LoadStringUtf8(IDS_CREATE_FOLDER_ASK).toStdString(), folder);
        if (!(*confirmCreate)(question, folder))
            return Refuse(0, std::string(), CheckFocus::OutputFolder);
        if (!CreateFolder(folder))
            return Refuse(IDS_CREATE_FOLDER_FAILED,
                          FormatWithText(LoadStringUtf8(IDS_CREATE_FOLDER_FAILED).toStdString(), folder),
                          CheckFocus::OutputFolder, CheckSeverity::Error);
    }

    SettingsCheck check = CheckResize(record);
    if (const std::string refusal = WatermarkRefusal(options.watermark); check.ok && !refusal.empty())
        check = Refuse(0, refusal, CheckFocus::Watermark, CheckSeverity::Error);
    check.folderAccepted = true;
    if (!check.ok || !record.rename)
        return check;
    SettingsCheck patternCheck = CheckPattern(record, options, fileList);
    patternCheck.folderAccepted = true;
    patternCheck.patternAccepted = patternCheck.ok;
    return patternCheck;
}

}  // namespace

int RenamePatternRefusal(const std::string& pattern)
{
    if (pattern.find(kPathSeparator) != std::string::npos)
        return IDS_RENAME_HAS_SEPARATOR;
    if (pattern.find_first_of("#*") == std::string::npos)
        return IDS_RENAME_NEEDS_TOKEN;
    return 0;
}

std::string FormatWithText(const std::string& format, const std::string& text)
{
    const auto field = format.find("%s");
    if (field == std::string::npos)
        return format;
    return format.substr(0, field) + text + format.substr(field + 2);
}

SettingsCheck CheckSettings(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList,
                            const ConfirmCreateFolder& confirmCreate)
{
    bool folderMissing = false;
    return Check(record, options, fileList, &confirmCreate, folderMissing);
}

SettingsCheck CheckSettingsWithoutChanges(ProjectConfig& record, OutputOptions& options,
                                          const std::vector<std::string>& fileList, bool& folderMissing)
{
    return Check(record, options, fileList, nullptr, folderMissing);
}
