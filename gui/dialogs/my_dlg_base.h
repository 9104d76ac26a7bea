#pragma once

#include "gui/platform/panel_dialog.h"

// The base of the small dialogs and of pages that live inside another dialog: every control on
// it, read-only and editable fields included, shows the panel gray; with `bEatEnterEsc` (pages)
// Enter and Escape are swallowed, without it they end the dialog as usual. The OK button
// (kOkButtonId in the template) accepts the dialog.
inline constexpr int kOkButtonId = 1;

// A Qt dialog (PanelDialog), whatever the C prefix of its name suggests.
class CMyDlgBase : public PanelDialog {
    Q_OBJECT
public:
    CMyDlgBase(const DialogTemplate& tpl, QWidget* parent, bool bEatEnterEsc);
};
