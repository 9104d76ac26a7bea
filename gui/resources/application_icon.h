#pragma once

#include <QIcon>

// Icon 128: the program's own picture-with-resize-arrow icon at every size it ships in.
QIcon ApplicationIcon();
