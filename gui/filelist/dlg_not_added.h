#pragma once

#include <vector>

#include <QPointer>

#include "core/files/left_out.h"
#include "gui/dialogs/my_dlg_base.h"

// "Not Added": after a load that left files out, each file given by name with its reason, one a
// line, in a read-only text. Files met inside the folders given are many and seldom meant (notes,
// sidecars), so they are only counted, and "Show Them" adds them to the list below the others.
// Copy puts what the list shows on the clipboard. Closed by OK, Enter or Escape.
class CDlgNotAdded : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgNotAdded(std::vector<LeftOutFile> files, QWidget* parent = nullptr);

    // Closes `latest` if it is open and, when `files` is not empty, shows a new one for them over
    // `parent`, not modal (the user may go on working while reading it), gone when closed.
    static void ShowLatest(QPointer<CDlgNotAdded>& latest, std::vector<LeftOutFile> files, QWidget* parent);

private:
    void OnShowFolderFiles();
    void OnCopy();

    std::vector<LeftOutFile> m_files;
};
