/*
 * Lists the local paths in a drop; the test for accepting a drag uses that same list, so both
 * agree on what counts.
 */
#include "gui/main/file_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

bool AcceptAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction) || DroppedPaths(event->mimeData()).empty()) {
        event->ignore();
        return false;
    }
    // Accepting alone would keep the action the source proposed.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
