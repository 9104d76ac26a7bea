#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "gui/platform/dialog_template.h"

// Converts a rectangle in dialog units to pixels, the way the templates were measured.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);

// The font the templates are laid out for; BuildDialog gives it to every dialog.
QFont DialogFont();

// Sets caption and fixed client size of `dialog` and creates one child per template item, named by
// its id, in template order (which is also the tab order). Custom items get an empty placeholder
// widget that the dialog replaces with PlaceControl().
void BuildDialog(QWidget* dialog, const DialogTemplate& tpl);

// Puts `control` where template item `id` stands, in its tab position, and removes the placeholder.
void PlaceControl(QWidget* dialog, const DialogTemplate& tpl, int id, QWidget* control);

// The control of a built dialog by its template id, or null; also once the controls were moved into
// a scroll area to fit a small screen.
QWidget* DlgItem(const QWidget* dialog, int id);

template <typename T>
T* DlgItem(const QWidget* dialog, int id)
{
    return qobject_cast<T*>(DlgItem(dialog, id));
}

// The panel gray all dialogs and controls use as their background, and the frame gray.
inline constexpr unsigned kPanelGray = 0xBDBDBD;
inline constexpr unsigned kFrameGray = 0x999999;

// Gives a widget and its children the panel-gray background.
void ApplyPanelGray(QWidget* widget);
