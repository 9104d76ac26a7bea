#include "gui/main/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "core/settings/project_store.h"

namespace {

// Beside the records' group, which keeps its names.
const QString kSizeKey = QStringLiteral("WINDOW/size");
const QString kPositionKey = QStringLiteral("WINDOW/position");

// A session whose store was refused at start stores nothing, even once the obstacle has gone.
bool StoreUsable()
{
    return !ProjectStore::Instance().Refused() && !StoreFileRefusal();
}

}  // namespace

bool MayPlaceWindows()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void RestoreWindowPlacement(QWidget& window, bool position)
{
    if (!StoreUsable())
        return;
    const QSettings settings;
    const QSize size = settings.value(kSizeKey).toSize();
    if (size.isValid()) {
        const QSize room = window.screen()->availableGeometry().size();
        window.resize(size.boundedTo(room).expandedTo(window.minimumSize()));
    }
    if (!position || !settings.contains(kPositionKey))
        return;
    const QRect place(settings.value(kPositionKey).toPoint(), window.size());
    // A screen that has gone since (a second monitor unplugged) must not take the window with it.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(place)) {
            window.move(place.topLeft());
            return;
        }
}

void StoreWindowPlacement(const QWidget& window, bool position)
{
    if (!StoreUsable())
        return;
    QSettings settings;
    const QRect normal = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    settings.setValue(kSizeKey, normal.size());
    // A maximised window's place says nothing of where the user put it.
    if (position && !window.isMaximized() && !window.isFullScreen())
        settings.setValue(kPositionKey, window.pos());
}
