#pragma once

#include "core/record/output_options.h"
#include "gui/dialogs/my_dlg_base.h"
#include "gui/main/watermark_controls.h"

// "Picture": what is done to the picture beyond the record's resize: how it meets the box (fit,
// fill around an anchor, pad on a colour), a cut to a ratio or by margins first, a turn, flip or
// flop, the resize filter and sharpening, and the watermark laid over the result (WatermarkControls).
// It shows the options it is given and writes the controls into them at OK, refusing a typed value
// it cannot read with a message and the focus on that field; Cancel, Escape and the close box leave
// them as they were.
class CDlgPictureOptions : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgPictureOptions(OutputOptions& options, QWidget* parent = nullptr);

    void accept() override;

private:
    void Show();
    // The controls over a copy of the options; false, after the refusal is shown, when a typed
    // field holds nothing the option takes.
    bool Read(OutputOptions& options);

    OutputOptions& m_options;
    WatermarkControls m_watermark;
};
