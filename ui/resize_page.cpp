/*
 * Shared helpers for the resize pages: they turn a template dialog into an embedded page, attach
 * spin controls to edit fields, and read or write field text by control id.
 */
#include "ui/resize_page.h"

#include <QLineEdit>
#include <QPalette>

#include "platform/dialog_builder.h"
#include "ui/up_down_control.h"

void MakeChildPage(PanelDialog& page)
{
    // A dialog is a window of its own by default; this flag lets it sit inside its parent.
    page.setWindowFlags(Qt::Widget);
    // Only the edit fields take the gray: check boxes keep their usual indicator.
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor::fromRgb(kPanelGray));
        edit->setPalette(palette);
    }
    page.hide();
}

UpDownControl* AttachUpDown(PanelDialog& page, const UpDownSpec& spec)
{
    // The page is the parent and deletes the control.
    auto* control = new UpDownControl(&page);
    PlaceControl(&page, page.Template(), spec.id, control);
    control->SetBuddy(DlgItem<QLineEdit>(&page, spec.buddyId));
    control->SetRange32(spec.lower, spec.upper);
    control->SetWrap(spec.wrap);
    return control;
}

std::string EditText(const PanelDialog& page, int id)
{
    return DlgItem<QLineEdit>(&page, id)->text().toStdString();
}

void SetEditText(const PanelDialog& page, int id, const QString& text)
{
    DlgItem<QLineEdit>(&page, id)->setText(text);
}
