#pragma once

#include "core/record/project_config.h"
#include "gui/platform/panel_dialog.h"

class UpDownControl;

// The "In Percentage" page: one scale factor, shown with two decimals. Its arrows step the factor
// by whole units instead of leaving the stepping to the up-down control.
class CDlgResizePercent : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgResizePercent(QWidget* parent = nullptr);

    // Moves `scale` between `config` and the edit. Never validates; always succeeds.
    bool ExchangeSettings(ProjectConfig& config, int direction);

private:
    void OnDeltaPosPercent(int delta);

    UpDownControl* m_spinPercent;
};
