#pragma once

#include <vector>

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

private:
    void OnShowFolderFiles();
    void OnCopy();

    std::vector<LeftOutFile> m_files;
};
