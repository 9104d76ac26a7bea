/*
 * Lets the user pick files in Qt's file dialog and reads or writes the settings record at the
 * chosen path. The two functions that open a dialog ask for one path and pass it to their
 * counterparts that take a path, which call the store and report a failure in a message box. An
 * empty path stands for a cancelled dialog and ends the action without a message.
 */
#include "gui/settings/settings_file_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "gui/platform/message_box.h"
#include "core/failures/failure_text.h"
#include "core/resources/string_table.h"
#include "core/settings/file_dialog_text.h"

namespace {

// The message naming the file, and why on a line of its own.
void ShowFileError(QWidget* parent, int messageId, const std::string& path, const Failure& why)
{
    // The reason is appended after the replacement, so a "%s" inside it is left as it is.
    const QString text = LoadString(messageId).replace(QStringLiteral("%s"), QString::fromUtf8(path)) + u'\n' +
                         QString::fromUtf8(FailureText(why));
    ShowMessageBox(parent, text, MbIcon::Error);
}

// The first chosen path of a one-file dialog, or empty when the user cancelled.
std::string PromptForOneFile(QWidget* parent, FilePrompt prompt)
{
    std::vector<std::string> paths;
    // The second test keeps front() below from being called on an empty list.
    if (!PromptForFiles(parent, paths, prompt, LoadString(IDS_OPF_FILTER)) || paths.empty())
        return {};
    return paths.front();
}

}  // namespace

bool PromptForFiles(QWidget* parent, std::vector<std::string>& paths, FilePrompt prompt, const QString& filterText)
{
    QFileDialog dialog(parent);
    // setNameFilters takes a list, so the ";;"-separated text is split into its entries first.
    dialog.setNameFilters(ToQtFileFilter(filterText).split(QStringLiteral(";;")));
    dialog.setAcceptMode(prompt == FilePrompt::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type the name of a file that does not exist yet, which both open modes
    // refuse.
    switch (prompt) {
    case FilePrompt::OpenOne: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FilePrompt::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FilePrompt::Save: dialog.setFileMode(QFileDialog::AnyFile); break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& file : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(file).toStdString());
    return true;
}

void SaveSettingWithDialog(QWidget* parent, ProjectStore& store)
{
    const std::string path = PromptForOneFile(parent, FilePrompt::Save);
    if (!path.empty())
        SaveSettingToPath(parent, store, path);
}

bool SaveSettingToPath(QWidget* parent, ProjectStore& store, const std::string& chosenPath)
{
    // The extension comes from the same filter string the dialog showed. The completed path is the
    // one written and the one a failure message names.
    const std::string path = WithDefaultExtension(chosenPath, DefaultExtension(LoadString(IDS_OPF_FILTER)));
    Failure why;
    if (store.SaveToFile(path, &why))
        return true;
    ShowFileError(parent, IDS_SAVE_FAILED, path, why);
    return false;
}

bool LoadSettingWithDialog(QWidget* parent, ProjectStore& store)
{
    const std::string path = PromptForOneFile(parent, FilePrompt::OpenOne);
    // Cancelling and a failed load both return false; only the failed load has shown a message.
    return !path.empty() && LoadSettingFromPath(parent, store, path);
}

bool LoadSettingFromPath(QWidget* parent, ProjectStore& store, const std::string& path)
{
    Failure why;
    if (store.LoadFromFile(path, &why))
        return true;
    ShowFileError(parent, IDS_LOAD_FAILED, path, why);
    return false;
}
