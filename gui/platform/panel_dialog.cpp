#include "gui/platform/panel_dialog.h"

#include <QKeyEvent>

#include "gui/platform/dialog_builder.h"

PanelDialog::PanelDialog(const DialogTemplate& tpl, QWidget* parent, bool eatEnterEsc)
    : QDialog(parent), m_template(tpl), m_eatEnterEsc(eatEnterEsc)
{
    BuildDialog(this, tpl);
    // Children that act on Enter themselves (line edits, combo boxes) see it before the dialog
    // does, so the keys are caught on the way to every child.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool PanelDialog::IsSwallowed(const QEvent* event) const
{
    if (!m_eatEnterEsc || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void PanelDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsSwallowed(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PanelDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (IsSwallowed(event))
        return true;
    return QDialog::eventFilter(watched, event);
}
