#include "gui/main/preset_choice.h"

#include "core/presets/preset_store.h"
#include "gui/main/dlg_presets.h"

bool ChoosePreset(QWidget* parent, ProjectConfig& record, OutputOptions& options)
{
    // Read each time: the command, or another window, may have changed them since.
    PresetStore store;
    store.Load();
    CDlgPresets dialog(store, PresetOf({}, record, options), parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return false;
    ApplyPreset(*dialog.Chosen(), record, options);
    return true;
}
