#include "gui/platform/panel_dialog.h"

#include <QChildEvent>
#include <QKeyEvent>

#include "gui/platform/dialog_builder.h"

PanelDialog::PanelDialog(const DialogTemplate& tpl, QWidget* parent, bool eatEnterEsc)
    : QDialog(parent), m_template(tpl), m_eatEnterEsc(eatEnterEsc)
{
    BuildDialog(this, tpl);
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

// Children that act on Enter themselves (line edits, combo boxes, buttons) see it before the dialog
// does, so the keys are caught on the way to every control, also to those placed, moved in or
// given children after the template was built: each new child is watched as it arrives, and the
// watch reports the children that arrive on it in turn.
void PanelDialog::childEvent(QChildEvent* event)
{
    if (event->added())
        Watch(event->child());
    QDialog::childEvent(event);
}

void PanelDialog::Watch(QObject* child)
{
    // A child announced from its own constructor is not a complete widget yet: only the object
    // part is touched here.
    if (!m_eatEnterEsc || !child->isWidgetType())
        return;
    child->installEventFilter(this);
    for (QObject* descendant : child->findChildren<QObject*>())
        if (descendant->isWidgetType())
            descendant->installEventFilter(this);
}

// Dialogs opened over this one (message boxes, file dialogs, About) are children too, but their
// keys are their own.
bool PanelDialog::IsInside(const QObject* watched) const
{
    for (const QObject* object = watched; object; object = object->parent()) {
        if (object == this)
            return true;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            return false;
    }
    return false;
}

bool PanelDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded)
        Watch(static_cast<QChildEvent*>(event)->child());
    else if (IsSwallowed(event) && IsInside(watched))
        return true;
    return QDialog::eventFilter(watched, event);
}
