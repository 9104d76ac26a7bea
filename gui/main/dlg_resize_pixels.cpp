/*
 * Builds the page for a size in pixels and carries its values to and from ProjectConfig.
 * ExchangeSettings does both directions: the two sizes go through the edits' text, and the fitting
 * flags through a table that pairs each check box with its field in the record.
 */
#include "gui/main/dlg_resize_pixels.h"

#include <QCheckBox>

#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "core/options/exchange_direction.h"
#include "gui/main/resize_page.h"
#include "core/options/resize_values.h"
#include "gui/main/up_down_control.h"
#include "gui/main/resize_page_ids.h"

namespace {

const DialogItem kItems[] = {
    {-1, ControlKind::Static, "New Width:", 2, 7, 38, 8, kStyleNone},
    {IDC_PIXELS_WIDTH, ControlKind::Edit, "", 49, 4, 40, 12, kBorder | kTabStop},
    {IDC_PIXELS_WIDTH_SPIN, ControlKind::UpDown, "", 91, 4, 11, 14, kStyleNone},
    {-1, ControlKind::Static, "New Height:", 2, 20, 40, 8, kStyleNone},
    {IDC_PIXELS_HEIGHT, ControlKind::Edit, "", 49, 18, 40, 12, kBorder | kTabStop},
    {IDC_PIXELS_HEIGHT_SPIN, ControlKind::UpDown, "", 91, 18, 11, 14, kStyleNone},
    {IDC_PIXELS_LONG_SIDES, ControlKind::CheckBox, "Switch Width and Height to match long sides", 107, 7, 157, 10, kTabStop},
    {IDC_PIXELS_KEEP_ASPECT, ControlKind::CheckBox, "Preserve Aspect Ratio", 107, 20, 87, 10, kTabStop},
    {IDC_PIXELS_NO_ENLARGE, ControlKind::CheckBox, "Don't resize when original size is less then the new one", 201, 20, 191, 10, kTabStop},
};


// A check box and the record's field it stands for, as a pointer to member, so that one loop per
// direction serves the flags.
struct FlagBinding {
    int id;
    std::int32_t ProjectConfig::*field;
};

// A further flag needs a row here and a check box in kItems.
constexpr FlagBinding kFlags[] = {
    {IDC_PIXELS_LONG_SIDES, &ProjectConfig::matchLongSides},
    {IDC_PIXELS_KEEP_ASPECT, &ProjectConfig::keepAspect},
    {IDC_PIXELS_NO_ENLARGE, &ProjectConfig::noEnlarge},
};

}  // namespace

const DialogTemplate kDlgResizePixels134{134, "", 393, 32, kItems};

CDlgResizePixels::CDlgResizePixels(QWidget* parent)
    : PanelDialog(kDlgResizePixels134, parent, true),
      // Only the height spinner wraps around; the width one stops at its ends.
      m_spinWidth(AttachUpDown(*this, {IDC_PIXELS_WIDTH_SPIN, IDC_PIXELS_WIDTH, kSpinnerLower, kSpinnerUpper, false})),
      m_spinHeight(AttachUpDown(*this, {IDC_PIXELS_HEIGHT_SPIN, IDC_PIXELS_HEIGHT, kSpinnerLower, kSpinnerUpper, true}))
{
    MakeChildPage(*this);
    // Starting values, shown until ExchangeSettings fills the page from a record.
    SetEditText(*this, IDC_PIXELS_WIDTH, QStringLiteral("640"));
    SetEditText(*this, IDC_PIXELS_HEIGHT, QStringLiteral("480"));
}

bool CDlgResizePixels::ExchangeSettings(ProjectConfig& config, int direction)
{
    if (direction == kControlsToRecord) {
        // The typed text is what counts, not the position of the arrows' control, and it goes to
        // the record without a range check here.
        config.newWidth = ReadDecimal(EditText(*this, IDC_PIXELS_WIDTH));
        config.newHeight = ReadDecimal(EditText(*this, IDC_PIXELS_HEIGHT));
        for (const FlagBinding& flag : kFlags)
            config.*flag.field = DlgItem<QCheckBox>(this, flag.id)->isChecked() ? 1 : 0;
    } else {
        SetEditText(*this, IDC_PIXELS_WIDTH, QString::number(config.newWidth));
        SetEditText(*this, IDC_PIXELS_HEIGHT, QString::number(config.newHeight));
        // A value other than 0 checks the box, while the other direction stores just 1 or 0: a
        // record holding 5 shows a checked box and gets 1 back.
        for (const FlagBinding& flag : kFlags)
            DlgItem<QCheckBox>(this, flag.id)->setChecked(config.*flag.field != 0);
    }
    return true;
}
