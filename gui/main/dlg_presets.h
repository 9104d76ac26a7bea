#pragma once

#include <optional>

#include "core/presets/preset_store.h"
#include "gui/dialogs/my_dlg_base.h"

class QListWidget;

// "Presets": the presets to pick from, the built-in ones first. Use (or a double click, or Enter
// on a row) ends the dialog with the chosen preset, which the caller puts into its controls; Save
// keeps the current choices under the name in the Name field, asking before it replaces a preset
// of the user's; Rename gives the chosen preset of the user's that name, Delete removes it. The
// built-in presets can be used only. Changes are stored at once; Close, Escape and the close box
// end the dialog without a preset.
class CDlgPresets : public CMyDlgBase {
    Q_OBJECT
public:
    // `current` holds the choices Save keeps.
    CDlgPresets(PresetStore& store, const Preset& current, QWidget* parent = nullptr);

    // The preset Use chose; none after Close.
    const std::optional<Preset>& Chosen() const { return m_chosen; }

private:
    void Fill(const std::string& select);
    void OnSelection();
    void OnUse();
    void OnSave();
    void OnRename();
    void OnDelete();
    // The name in the Name field, without blanks around it.
    std::string TypedName() const;
    const Preset* Selected() const;
    // Says why a change was refused; true when it was made.
    bool Done(PresetRefusal refusal, const std::string& name);

    PresetStore& m_store;
    const Preset m_current;
    QListWidget* m_list;
    std::optional<Preset> m_chosen;
};
