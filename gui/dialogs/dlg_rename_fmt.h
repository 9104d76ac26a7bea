#pragma once

#include "gui/dialogs/my_dlg_base.h"

// "Information": the rename-pattern syntax in a read-only text, closed by OK, Enter or Escape.
class CDlgRenameFmt : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgRenameFmt(QWidget* parent = nullptr);
};
