#pragma once

#include <QDialog>

#include "gui/platform/dialog_template.h"

// A dialog built from a template, painted in panel gray, that can swallow Enter and Escape so that
// neither key presses a button or ends it, on any control it holds, those placed after the template
// was built included. Closing (close box, Alt+F4) still reaches closeEvent.
class PanelDialog : public QDialog {
    Q_OBJECT
public:
    PanelDialog(const DialogTemplate& tpl, QWidget* parent = nullptr, bool eatEnterEsc = true);

    const DialogTemplate& Template() const { return m_template; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    bool IsSwallowed(const QEvent* event) const;
    void Watch(QObject* child);
    bool IsInside(const QObject* watched) const;

    const DialogTemplate& m_template;
    bool m_eatEnterEsc;
};
