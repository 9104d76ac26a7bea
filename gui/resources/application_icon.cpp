/*
 * Builds one icon from four square PNG resources, 16 to 256 pixels.
 */
#include "gui/resources/application_icon.h"

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/kestrova-%1.png").arg(size), QSize(size, size));
    return icon;
}
