#pragma once

#include <QObject>

#include "core/record/project_config.h"
#include "core/run/check_settings.h"

class CDlgResizePercent;
class CDlgResizePixels;
class CDlgResizeSide;
class PanelDialog;
class QCheckBox;
class QRadioButton;

// The third panel of the main window: the Resize switch, the three ways to resize and the page of
// each, of which the one chosen shows under the radio buttons. The switch and the radio buttons are
// controls of the window's template; the pages are children of the window made here.
class ResizeOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit ResizeOptionsPanel(PanelDialog& dialog);

    // Fills the controls and the pages from `record` and shows the page of its mode; and back.
    // Every value the panel holds fits the record, so reading never refuses.
    void Show(const ProjectConfig& record);
    void Read(ProjectConfig& record) const;
    // The control a failed check points at, when it is on this panel; null otherwise.
    QWidget* FocusTarget(CheckFocus focus) const;

private:
    void PlacePages();
    // Show/hide rules; each also runs after a record was shown.
    void OnResizeCheck();
    void OnResizeMode();

    QCheckBox* m_chkResize;
    QRadioButton* m_rbPixels;
    QRadioButton* m_rbPercent;
    QRadioButton* m_rbSide;
    CDlgResizePixels* m_pagePixels;
    CDlgResizePercent* m_pagePercent;
    CDlgResizeSide* m_pageSide;
};
