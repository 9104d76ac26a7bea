#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "gui/platform/panel_dialog.h"

class UpDownControl;

// What the three resize pages share: each is a frameless child of the main dialog, built from its
// template, hidden until the main dialog shows the one that matches the chosen mode. The spinners
// and edit texts serve the Options dialog's quality fields too.

// Turns a template-built dialog into such a child page; its edit fields get the panel gray too.
void MakeChildPage(PanelDialog& page);

struct UpDownSetup {
    int id;        // the up-down's template item
    int buddyId;   // its edit
    std::int32_t lower;
    std::int32_t upper;
    bool wrap;
};

// Puts a working up-down where the template has its placeholder and binds it to its edit.
UpDownControl* AttachUpDown(PanelDialog& page, const UpDownSetup& setup);

// The text of edit `id` as the bytes the number readers take, and the other way.
std::string EditText(const PanelDialog& page, int id);
void SetEditText(const PanelDialog& page, int id, const QString& text);
