#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

// The frame expected around a top-level window before it is shown, when its real frame is not known
// yet: title bars of the usual window managers and of Qt's own Wayland decorations are about 30 px
// at the scale in use, borders a few pixels.
inline constexpr QMargins kExpectedFrame(4, 32, 4, 4);

// When `window` with `frame` around it does not fit in `available` (a screen's available area),
// moves every control of it into a scroll area that fills it, shrinks it so that window and frame
// fit, and moves the frame to the area's top-left corner; true then. A window that fits is left
// exactly as it is, and so is one already fitted.
bool FitToArea(QWidget* window, const QRect& available, const QMargins& frame);

// The scroll area's content that FitToArea moved the controls of `window` into, or null while
// they are the window's own children.
QWidget* FittedContent(const QWidget* window);
