#pragma once

#include <QPalette>

// The light palette with dark text that the program's windows and dialogs are drawn with. The
// panels, the list and the buttons keep their fixed gray whatever the desktop says, so the text on
// them must stay dark too: every role of every colour group is set, so nothing of a desktop's
// (dark) palette shows through where this one is resolved against it.
QPalette PanelPalette();

// Makes PanelPalette() the application's palette, in place of what the desktop's theme, its style
// or a palette set by the desktop hands the program. Run after the style is set (setting a style
// polishes the palette again) and before the first window is made.
void PinPanelPalette();
