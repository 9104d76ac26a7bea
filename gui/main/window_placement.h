#pragma once

class QWidget;

// The main window's size, and its position where the platform lets a program place its windows
// (X11; Wayland does not), kept between runs in the settings store's file beside the records, under
// names of their own. Nothing is read or written while the store's file is refused, nor in a session that started
// with it refused.

// Whether this platform lets a program put its window where it was (X11), or places it itself.
bool MayPlaceWindows();

// Gives `window` the stored size, within its minimum and the screen's available area, and, with
// `position`, the stored position when the window then lies wholly on one screen.
void RestoreWindowPlacement(QWidget& window, bool position);

// Stores `window`'s size (the one it comes back to when maximised) and, with `position`, its
// position.
void StoreWindowPlacement(const QWidget& window, bool position);
