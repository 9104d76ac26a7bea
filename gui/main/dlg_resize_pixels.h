#pragma once

#include "core/record/project_config.h"
#include "gui/platform/panel_dialog.h"

class UpDownControl;

// The "In Pixels" page: the box the image is fitted into and the three fitting rules.
class CDlgResizePixels : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgResizePixels(QWidget* parent = nullptr);

    // Moves newWidth, newHeight and the three fitting flags between `config` and the controls.
    // Never validates; always succeeds.
    bool ExchangeSettings(ProjectConfig& config, int direction);

private:
    UpDownControl* m_spinWidth;
    UpDownControl* m_spinHeight;
};
