#pragma once

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

// Files and folders dropped on the main window.

// The local files and folders of a drop, as file-system paths; anything else dropped is ignored.
std::vector<std::string> DroppedPaths(const QMimeData* data);

// Takes a drag of local files as a copy, whatever the source proposed: a source that deletes what
// was moved would otherwise remove the user's originals once they are in the list. A source that
// offers no copy is refused. False when the drag is refused.
bool AcceptAsCopy(QDropEvent* event);
