/*
 * Embeds template-built dialogs as pages and reaches their edits and spinners by template id, so
 * the template must be built first.
 */
#include "gui/main/resize_page.h"

#include <QLineEdit>
#include <QPalette>

#include "gui/platform/dialog_builder.h"
#include "gui/main/up_down_control.h"

void MakeChildPage(PanelDialog& page)
{
    // A QDialog is a top-level window by default; clearing the window type embeds it in its
    // parent.
    page.setWindowFlags(Qt::Widget);
    // Only the edit fields take the gray: check boxes keep their usual indicator.
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor::fromRgb(kPanelGray));
        edit->setPalette(palette);
    }
    page.hide();
}

UpDownControl* AttachUpDown(PanelDialog& page, const UpDownSetup& setup)
{
    auto* control = new UpDownControl(&page);
    PlaceControl(&page, page.Template(), setup.id, control);
    // SetBuddy cuts this control's current width from the edit, so PlaceControl must have sized it
    // before.
    control->SetBuddy(DlgItem<QLineEdit>(&page, setup.buddyId));
    control->SetRange32(setup.lower, setup.upper);
    control->SetWrap(setup.wrap);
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
