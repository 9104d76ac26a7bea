#pragma once

#include "core/record/project_config.h"
#include "gui/dialogs/my_dlg_base.h"

class QComboBox;
class UpDownControl;

// The "Based on one side" page: which side to set and its exact length in pixels.
class CDlgResizeSide : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgResizeSide(QWidget* parent = nullptr);

    // Moves `side` and `sidePixels` between `config` and the controls. Never validates; always
    // succeeds.
    bool ExchangeSettings(ProjectConfig& config, int direction);

private:
    QComboBox* m_cbSide;
    UpDownControl* m_spinPixels;
};
