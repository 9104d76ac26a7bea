#pragma once

#include <string>
#include <vector>

#include <QString>

#include "core/settings/project_store.h"

class QWidget;

// The file dialogs PromptForFiles runs: Open for one existing file or for several, or Save As
// (which asks before a file is replaced).
enum class FilePrompt { OpenOne, OpenMany, Save };

// Runs the file dialog `prompt` with `filterText` in the string table's "/"-separated form, its
// first entry selected. When the user confirms, appends every chosen path (full, as file-system
// bytes) to `paths` and returns true.
bool PromptForFiles(QWidget* parent, std::vector<std::string>& paths, FilePrompt prompt, const QString& filterText);

// "Save Setting...": asks for a file name and saves the store's current record there. The caller
// copies its controls into the record first.
void SaveSettingWithDialog(QWidget* parent, ProjectStore& store);
// What follows the dialog: ".opf" is appended unless the lower-cased name contains it, and a
// failure shows message 117 with the path, and why on a second line. True when the file was written.
bool SaveSettingToPath(QWidget* parent, ProjectStore& store, const std::string& chosenPath);

// "Load Setting...": asks for a settings file and reads it over the current record. True when the
// record was loaded; the caller then refreshes its controls from it.
bool LoadSettingWithDialog(QWidget* parent, ProjectStore& store);
// What follows the dialog: a failure shows message 118 with the path, and why on a second line, and
// leaves the record as it was.
bool LoadSettingFromPath(QWidget* parent, ProjectStore& store, const std::string& path);
