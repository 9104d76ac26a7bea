/*
 * Puts the target width and height and three check box flags on one page and copies them to and
 * from a ProjectConfig. The direction argument of ExchangeSettings picks the way:
 * kControlsToRecord reads the controls, and any other value fills them. Both ways walk the same
 * kFlags table, so a flag is shown in the box it is read from.
 */
#include "gui/main/dlg_resize_pixels.h"

#include <QCheckBox>

#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "core/options/exchange_direction.h"
#include "gui/main/resize_page.h"
#include "core/options/resize_values.h"
#include "gui/main/up_down_control.h"

namespace {

const DialogItem kItems[] = {
    {-1, ControlKind::Static, "New Width:", 2, 7, 38, 8, kStyleNone},
    {1027, ControlKind::Edit, "", 49, 4, 40, 12, kBorder | kTabStop},
    {1035, ControlKind::UpDown, "", 91, 4, 11, 14, kStyleNone},
    {-1, ControlKind::Static, "New Height:", 2, 20, 40, 8, kStyleNone},
    {1028, ControlKind::Edit, "", 49, 18, 40, 12, kBorder | kTabStop},
    {1030, ControlKind::UpDown, "", 91, 18, 11, 14, kStyleNone},
    {1032, ControlKind::CheckBox, "Switch Width and Height to match long sides", 107, 7, 157, 10, kTabStop},
    {1033, ControlKind::CheckBox, "Preserve Aspect Ratio", 107, 20, 87, 10, kTabStop},
    {1034, ControlKind::CheckBox, "Don't resize when original size is less then the new one", 201, 20, 191, 10, kTabStop},
};

// ResizeOptionsPanel::FocusTarget repeats 1027 and 1028 as literals, so these ids, the rows of
// kItems and that switch have to change together.
constexpr int kEditWidth = 1027;
constexpr int kEditHeight = 1028;

struct FlagBinding {
    int id;
    std::int32_t ProjectConfig::*field;
};

// A row pairs a check box id from kItems with the record field it sets. The id is looked up as a
// QCheckBox, so it must name a ControlKind::CheckBox row.
constexpr FlagBinding kFlags[] = {
    {1032, &ProjectConfig::matchLongSides},
    {1033, &ProjectConfig::keepAspect},
    {1034, &ProjectConfig::noEnlarge},
};

}  // namespace

const DialogTemplate kDlgResizePixels134{134, "", 393, 32, kItems};

CDlgResizePixels::CDlgResizePixels(QWidget* parent)
    : PanelDialog(kDlgResizePixels134, parent, true),
      // Only the height spinner wraps around; the width one stops at its ends.
      m_spinWidth(AttachUpDown(*this, {1035, kEditWidth, kSpinnerLower, kSpinnerUpper, false})),
      m_spinHeight(AttachUpDown(*this, {1030, kEditHeight, kSpinnerLower, kSpinnerUpper, true}))
{
    MakeChildPage(*this);
    SetEditText(*this, kEditWidth, QStringLiteral("640"));
    SetEditText(*this, kEditHeight, QStringLiteral("480"));
}

bool CDlgResizePixels::ExchangeSettings(ProjectConfig& config, int direction)
{
    if (direction == kControlsToRecord) {
        config.newWidth = ReadDecimal(EditText(*this, kEditWidth));
        config.newHeight = ReadDecimal(EditText(*this, kEditHeight));
        for (const FlagBinding& flag : kFlags)
            config.*flag.field = DlgItem<QCheckBox>(this, flag.id)->isChecked() ? 1 : 0;
    } else {
        SetEditText(*this, kEditWidth, QString::number(config.newWidth));
        SetEditText(*this, kEditHeight, QString::number(config.newHeight));
        // Any nonzero field checks the box, but reading back stores 1: a field of 5 shows as
        // checked and returns as 1.
        for (const FlagBinding& flag : kFlags)
            DlgItem<QCheckBox>(this, flag.id)->setChecked(config.*flag.field != 0);
    }
    return true;
}
