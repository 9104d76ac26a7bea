#include "core/run/check_settings.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "core/platform/path_text.h"
#include "core/resources/string_table.h"

namespace {

// A folder made from a relative one and the first file's folder may not fit the record's field;
// a cut folder would be a different one.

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
        if (!(record.scale > 0))
            return Refuse(IDS_PERCENT_ZERO, CheckFocus::Percentage);
        break;
    case OneSide:
        if (record.sidePixels <= 0)
            return Refuse(IDS_SIDE_ZERO, CheckFocus::SidePixels);
        break;
    default:
        break;
    }
    return Pass();
}

}  // namespace

std::string FormatWithText(const std::string& format, const std::string& text)
{
    const auto field = format.find("%s");
    if (field == std::string::npos)
        return format;
    return format.substr(0, field) + text + format.substr(field + 2);
}

SettingsCheck CheckSettings(ProjectConfig& record, const std::vector<std::string>& fileList,
                            const ConfirmCreateFolder& confirmCreate)
{
    if (fileList.empty())
        return Refuse(IDS_NO_FILES, CheckFocus::AddFiles);
    std::string folder = FieldText(record.outputFolder);
    if (folder.empty())
        return Refuse(IDS_NO_OUTPUT_FOLDER, CheckFocus::OutputFolder);
    if (folder.front() != kPathSeparator) {
        const std::string& first = fileList.front();
        const auto separator = path_text::LastSeparator(first);
        if (separator != std::string::npos)
            folder = first.substr(0, separator + 1) + folder;
        if (!SetFieldText(record.outputFolder, folder))
            return Refuse(0, FormatWithText(kFolderTooLong, folder), CheckFocus::OutputFolder, CheckSeverity::Error);
    }
    if (!IsFolder(folder)) {
        const std::string question = FormatWithText(LoadStringUtf8(IDS_CREATE_FOLDER_ASK).toStdString(), folder);
        if (!confirmCreate(question, folder))
            return Refuse(0, std::string(), CheckFocus::OutputFolder);
        if (!CreateFolder(folder))
            return Refuse(IDS_CREATE_FOLDER_FAILED,
                          FormatWithText(LoadStringUtf8(IDS_CREATE_FOLDER_FAILED).toStdString(), folder),
                          CheckFocus::OutputFolder, CheckSeverity::Error);
    }

    SettingsCheck check = CheckResize(record);
    check.folderAccepted = true;
    if (!check.ok || !record.rename)
        return check;
    const std::string pattern = FieldText(record.renamePattern);
    if (pattern.find_first_of("#*") == std::string::npos) {
        SettingsCheck refused = Refuse(IDS_RENAME_NEEDS_TOKEN, CheckFocus::RenamePattern);
        refused.folderAccepted = true;
        return refused;
    }
    check.patternAccepted = true;
    return check;
}
