#pragma once

#include <QString>

#include "core/record/output_options.h"

class PanelDialog;

// The Picture dialog's watermark group: a choice of none, text or image (the run refuses both at
// once, so the window offers one), the words with their colour, the logo's file with a Browse
// button, and the size, opacity, position and margin both kinds share. A field the choice leaves
// out is locked and not read. Options that hold both a text and an image (a settings file made by
// hand) show both with no choice made, and are refused until one is.
class WatermarkControls {
public:
    // Binds the group's controls on `dialog`, built from a template that holds them.
    explicit WatermarkControls(PanelDialog& dialog);

    void Show(const OutputOptions& options);
    // The controls into `options`; false, after the refusal is shown with the focus on its field,
    // when a field in use holds nothing the watermark takes, or the chosen logo cannot be read.
    bool Read(OutputOptions& options) const;

private:
    // Locks the fields the checked choice leaves out.
    void Follow();
    void Browse();
    bool Refuse(int field, const QString& message) const;
    bool ReadShared(OutputOptions& options) const;

    PanelDialog& m_dialog;
};
