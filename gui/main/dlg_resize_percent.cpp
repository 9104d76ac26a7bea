/*
 * Builds the percentage page and moves its one factor between the edit and ProjectConfig::scale.
 * The edit's text is the page's whole state: ExchangeSettings parses or formats it, and an arrow
 * press has it rewritten by StepPercent.
 */
#include "gui/main/dlg_resize_percent.h"

#include "gui/resources/dialog_templates.h"
#include "core/options/exchange_direction.h"
#include "gui/main/resize_page.h"
#include "core/options/resize_values.h"
#include "gui/main/up_down_control.h"
#include "gui/main/resize_page_ids.h"

namespace {

const DialogItem kItems[] = {
    {-1, ControlKind::Static, "Percentage:", 55, 7, 40, 8, kStyleNone},
    {IDC_PERCENT_SCALE, ControlKind::Edit, "", 99, 4, 40, 12, kBorder | kTabStop},
    {IDC_PERCENT_SPIN, ControlKind::UpDown, "", 141, 4, 11, 14, kStyleNone},
};

}  // namespace

const DialogTemplate kDlgResizePercent135{135, "", 393, 32, kItems};

CDlgResizePercent::CDlgResizePercent(QWidget* parent)
    : PanelDialog(kDlgResizePercent135, parent, true),
      // The range only tells the arrows apart; the page writes the edit itself.
      m_spinPercent(AttachUpDown(*this, {IDC_PERCENT_SPIN, IDC_PERCENT_SCALE, 0, 999999999, false}))
{
    MakeChildPage(*this);
    // With this off the control leaves the edit alone, and OnDeltaPosPercent alone answers the
    // arrows.
    m_spinPercent->SetBuddyInt(false);
    connect(m_spinPercent, &UpDownControl::deltaPos, this, &CDlgResizePercent::OnDeltaPosPercent);
}

bool CDlgResizePercent::ExchangeSettings(ProjectConfig& config, int direction)
{
    // A direction other than kControlsToRecord fills the edit from the record.
    if (direction == kControlsToRecord)
        config.scale = ReadScale(EditText(*this, IDC_PERCENT_SCALE));
    else
        SetEditText(*this, IDC_PERCENT_SCALE, QString::fromStdString(FormatScale(config.scale)));
    return true;
}

void CDlgResizePercent::OnDeltaPosPercent(int delta)
{
    // StepPercent may give no text, and then the edit keeps what it holds.
    if (const auto text = StepPercent(EditText(*this, IDC_PERCENT_SCALE), delta))
        SetEditText(*this, IDC_PERCENT_SCALE, QString::fromStdString(*text));
}
