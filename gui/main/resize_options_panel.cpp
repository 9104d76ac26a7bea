#include "gui/main/resize_options_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QRadioButton>

#include "core/options/exchange_direction.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "gui/main/resize_page_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"

namespace {

// A radio button of an exclusive group can only be cleared with the group's rule off for a moment.
void SetRadio(QRadioButton* radio, bool checked)
{
    radio->setAutoExclusive(false);
    radio->setChecked(checked);
    radio->setAutoExclusive(true);
}

}  // namespace

ResizeOptionsPanel::ResizeOptionsPanel(PanelDialog& dialog)
    : m_chkResize(DlgItem<QCheckBox>(&dialog, IDC_RESIZE_CHECK)),
      m_rbPixels(DlgItem<QRadioButton>(&dialog, IDC_IN_PIXELS)),
      m_rbPercent(DlgItem<QRadioButton>(&dialog, IDC_IN_PERCENT)),
      m_rbSide(DlgItem<QRadioButton>(&dialog, IDC_ON_ONE_SIDE)),
      m_pagePixels(new CDlgResizePixels(&dialog)),
      m_pagePercent(new CDlgResizePercent(&dialog)),
      m_pageSide(new CDlgResizeSide(&dialog))
{
    PlacePages();
    connect(m_chkResize, &QCheckBox::clicked, this, &ResizeOptionsPanel::OnResizeCheck);
    for (QRadioButton* radio : {m_rbPixels, m_rbPercent, m_rbSide})
        connect(radio, &QRadioButton::clicked, this, &ResizeOptionsPanel::OnResizeMode);
}

void ResizeOptionsPanel::PlacePages()
{
    const std::initializer_list<QWidget*> pages{m_pagePixels, m_pagePercent, m_pageSide};
    // As wide as the pixels page, or as its longest check box text where Qt draws it wider than
    // the template: the panel has the room, and a cut text would hide what the box means.
    int width = m_pagePixels->width();
    for (QWidget* page : pages)
        width = std::max(width, page->childrenRect().right() + 1);
    // One pixel of gap under "In Pixels": the page's top is the radio button's bottom edge plus 1.
    const QRect radio = m_rbPixels->geometry();
    const QPoint place(radio.left(), radio.top() + radio.height() + 1);
    for (QWidget* page : pages) {
        page->setFixedSize(width, m_pagePixels->height());
        page->move(place);
        page->show();
    }
}

void ResizeOptionsPanel::Show(const ProjectConfig& record)
{
    m_chkResize->setChecked(record.resize != 0);
    SetRadio(m_rbPixels, record.resizeMode == Pixels);
    SetRadio(m_rbPercent, record.resizeMode == Percentage);
    SetRadio(m_rbSide, record.resizeMode == OneSide);
    ProjectConfig shown = record;
    m_pagePixels->ExchangeSettings(shown, kRecordToControls);
    m_pagePercent->ExchangeSettings(shown, kRecordToControls);
    m_pageSide->ExchangeSettings(shown, kRecordToControls);
    OnResizeCheck();
}

void ResizeOptionsPanel::Read(ProjectConfig& record) const
{
    record.resize = m_chkResize->isChecked() ? 1 : 0;
    record.resizeMode = m_rbSide->isChecked() ? OneSide : m_rbPercent->isChecked() ? Percentage : Pixels;
    m_pagePixels->ExchangeSettings(record, kControlsToRecord);
    m_pagePercent->ExchangeSettings(record, kControlsToRecord);
    m_pageSide->ExchangeSettings(record, kControlsToRecord);
}

QWidget* ResizeOptionsPanel::FocusTarget(CheckFocus focus) const
{
    switch (focus) {
    case CheckFocus::PixelsWidth:
        return DlgItem(m_pagePixels, IDC_PIXELS_WIDTH);
    case CheckFocus::PixelsHeight:
        return DlgItem(m_pagePixels, IDC_PIXELS_HEIGHT);
    case CheckFocus::Percentage:
        return DlgItem(m_pagePercent, IDC_PERCENT_SCALE);
    case CheckFocus::SidePixels:
        return DlgItem(m_pageSide, IDC_SIDE_PIXELS);
    default:
        return nullptr;
    }
}

void ResizeOptionsPanel::OnResizeCheck()
{
    const bool on = m_chkResize->isChecked();
    for (QRadioButton* radio : {m_rbPixels, m_rbPercent, m_rbSide})
        radio->setVisible(on);
    OnResizeMode();
}

void ResizeOptionsPanel::OnResizeMode()
{
    const std::pair<QRadioButton*, QWidget*> modes[] = {
        {m_rbPixels, m_pagePixels}, {m_rbPercent, m_pagePercent}, {m_rbSide, m_pageSide}};
    const bool on = m_chkResize->isChecked();
    // With no mode chosen the pages stay as they are. The radio buttons exclude each other, so at
    // most one page is shown.
    if (on && std::none_of(std::begin(modes), std::end(modes), [](const auto& mode) { return mode.first->isChecked(); }))
        return;
    for (const auto& [radio, page] : modes)
        page->setVisible(on && radio->isChecked());
}
