/*
 * Builds the page that sets one side of the picture and carries the choice and its length to and
 * from ProjectConfig. The side is stored as the list's index, so the order of the names is part of
 * the record's meaning.
 */
#include "gui/main/dlg_resize_side.h"

#include <QComboBox>

#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "core/options/exchange_direction.h"
#include "gui/main/resize_page.h"
#include "core/options/resize_values.h"
#include "gui/main/up_down_control.h"
#include "gui/main/resize_page_ids.h"

namespace {

const DialogItem kItems[] = {
    {-1, ControlKind::Static, "Predefined side:", 127, 7, 53, 8, kStyleNone},
    {IDC_SIDE_CHOICE, ControlKind::ComboBox, "", 185, 4, 69, 204, kDropDownList | kVScroll | kTabStop},
    {-1, ControlKind::Static, "Exactly(pixels):", 127, 20, 50, 8, kStyleNone},
    {IDC_SIDE_PIXELS, ControlKind::Edit, "", 185, 19, 69, 12, kBorder | kTabStop},
    {IDC_SIDE_PIXELS_SPIN, ControlKind::UpDown, "", 268, 18, 11, 14, kStyleNone},
};

// Item i stands for Side value i.
const char* const kSideNames[] = {"Width", "Height", "Long Side", "Short Side"};

}  // namespace

const DialogTemplate kDlgResizeSide142{142, "", 393, 32, kItems};

CDlgResizeSide::CDlgResizeSide(QWidget* parent)
    : CMyDlgBase(kDlgResizeSide142, parent, true),
      m_cbSide(DlgItem<QComboBox>(this, IDC_SIDE_CHOICE)),
      m_spinPixels(AttachUpDown(*this, {IDC_SIDE_PIXELS_SPIN, IDC_SIDE_PIXELS, kSpinnerLower, kSpinnerUpper, false}))
{
    MakeChildPage(*this);
    for (const char* name : kSideNames)
        m_cbSide->addItem(QString::fromUtf8(name));
    m_cbSide->setCurrentIndex(0);
    SetEditText(*this, IDC_SIDE_PIXELS, QStringLiteral("0"));
}

bool CDlgResizeSide::ExchangeSettings(ProjectConfig& config, int direction)
{
    if (direction == kControlsToRecord) {
        // With nothing selected the index is -1, and the record gets that.
        config.side = m_cbSide->currentIndex();
        config.sidePixels = ReadDecimal(EditText(*this, IDC_SIDE_PIXELS));
    } else {
        // The record may hold a number the list has no row for. With four names, 3 selects "Short
        // Side", while 4 or a negative number gives -1, which clears the selection instead of
        // showing a wrong side.
        const bool listed = config.side >= 0 && config.side < m_cbSide->count();
        m_cbSide->setCurrentIndex(listed ? config.side : -1);
        SetEditText(*this, IDC_SIDE_PIXELS, QString::number(config.sidePixels));
    }
    return true;
}
