#include "gui/settings/settings_file_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "gui/platform/message_box.h"
#include "core/resources/string_table.h"
#include "core/settings/file_dialog_text.h"

namespace {

void ShowFileError(QWidget* parent, int messageId, const std::string& path)
{
    const QString text = LoadString(messageId).replace(QStringLiteral("%s"), QString::fromUtf8(path));
    ShowMessageBox(parent, text, MbIcon::Error);
}

// The first chosen path of a one-file dialog, or empty when the user cancelled.
std::string PromptForOneFile(QWidget* parent, unsigned extraFlags, bool open)
{
    std::vector<std::string> paths;
    if (!PromptForFiles(parent, paths, extraFlags, open, LoadString(IDS_OPF_FILTER)) || paths.empty())
        return {};
    return paths.front();
}

}  // namespace

bool PromptForFiles(QWidget* parent, std::vector<std::string>& paths, unsigned extraFlags, bool open,
                    const QString& filterText)
{
    // OFN_HIDEREADONLY has nothing to hide here, OFN_OVERWRITEPROMPT is the Save dialog's own
    // behaviour, and the Open dialog only ever returns files that exist.
    QFileDialog dialog(parent);
    dialog.setNameFilters(ToQtFileFilter(filterText).split(QStringLiteral(";;")));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (!open)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (extraFlags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(file).toStdString());
    return true;
}

void SaveSettingWithDialog(QWidget* parent, ProjectStore& store)
{
    const std::string path = PromptForOneFile(parent, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, false);
    if (!path.empty())
        SaveSettingToPath(parent, store, path);
}

bool SaveSettingToPath(QWidget* parent, ProjectStore& store, const std::string& chosenPath)
{
    const std::string path = WithDefaultExtension(chosenPath, DefaultExtension(LoadString(IDS_OPF_FILTER)));
    if (store.SaveToFile(path))
        return true;
    ShowFileError(parent, IDS_SAVE_FAILED, path);
    return false;
}

bool LoadSettingWithDialog(QWidget* parent, ProjectStore& store)
{
    const std::string path = PromptForOneFile(parent, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, true);
    return !path.empty() && LoadSettingFromPath(parent, store, path);
}

bool LoadSettingFromPath(QWidget* parent, ProjectStore& store, const std::string& path)
{
    if (store.LoadFromFile(path))
        return true;
    ShowFileError(parent, IDS_LOAD_FAILED, path);
    return false;
}
