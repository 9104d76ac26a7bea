#pragma once

#include "core/record/output_options.h"
#include "gui/dialogs/my_dlg_base.h"
#include "gui/main/target_size_controls.h"

// "Options": what outputs get beyond the record's format and size: the quality of JPEG, WebP and
// AVIF files (each the library's choice or 1-100), a size JPEG and WebP outputs are kept within
// (TargetSizeControls), progressive JPEG, what becomes of metadata, whether colours go to sRGB,
// and the list of variants (several outputs of each source, in the command's syntax). It shows the
// options it is given and writes the controls into them at OK, refusing a quality, size or list it
// cannot read with a message and the focus on that field; Cancel, Escape and the close box leave
// them as they were. The output format is the format box's, not this dialog's: it is kept as it is.
class CDlgOutputOptions : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgOutputOptions(OutputOptions& options, QWidget* parent = nullptr);

    void accept() override;

private:
    void Show();
    // The controls over a copy of the options; false, after the refusal is shown, when a quality
    // field holds no quality.
    bool Read(OutputOptions& options);

    OutputOptions& m_options;
    TargetSizeControls m_targetSize;
};
