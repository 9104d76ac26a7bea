#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

// The window frame a window manager is expected to add around a top-level window whose real frame
// is not known yet: its own, once it has one, else room for a title bar and thin borders.
QMargins ExpectedFrame(const QWidget* window);

// When `window` with `frame` around it does not fit in `available` (a screen's available area),
// moves every control of it into a scroll area that fills it, shrinks it so that window and frame
// fit, and moves the frame to the area's top-left corner; true then. A window that fits is left
// exactly as it is, and so is one already fitted.
bool FitToArea(QWidget* window, const QRect& available, const QMargins& frame);

// The scroll area's content that FitToArea moved the controls of `window` into, or null while
// they are the window's own children.
QWidget* FittedContent(const QWidget* window);
