#pragma once

#include <QString>

#include "core/record/output_options.h"

class PanelDialog;

// The Options dialog's target size: at most so many bytes for a JPEG or WebP output (empty for no
// limit), the lowest quality the search goes down to, and what becomes of an output that does not
// fit even there. The last two are locked while there is no limit.
class TargetSizeControls {
public:
    // Binds the controls on `dialog`, built from a template that holds them.
    explicit TargetSizeControls(PanelDialog& dialog);

    void Show(const OutputOptions& options);
    // The controls into `options`; false, after the refusal is shown with the focus on its field,
    // when a field in use holds nothing the option takes.
    bool Read(OutputOptions& options) const;

private:
    void Follow();
    bool Refuse(int field, const QString& message) const;

    PanelDialog& m_dialog;
};
