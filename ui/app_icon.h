#pragma once

#include <QIcon>

// The program's icon (resource 128): a framed landscape picture on a blue tile, drawn at the sizes
// the desktop and the About box ask for.
QIcon AppIcon();
