#include "gui/dialogs/my_dlg_base.h"

#include <QAbstractButton>
#include <QPalette>

#include "gui/platform/dialog_builder.h"

CMyDlgBase::CMyDlgBase(const DialogTemplate& tpl, QWidget* parent, bool bEatEnterEsc)
    : PanelDialog(tpl, parent, bEatEnterEsc)
{
    // Fields draw on the Base colour; the dialog's palette reaches every child.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(kPanelGray));
    setPalette(palette);
    if (auto* ok = DlgItem<QAbstractButton>(this, kOkButtonId))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
}
