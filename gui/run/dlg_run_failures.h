#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/my_dlg_base.h"

// One file a run could not convert, and why, as the run's observer reported it.
struct FailedFile {
    std::string path;
    std::string reason;
    std::string kept{};  // the existing output the overwrite answer kept in its place; empty if none
};

// "Not Converted": after a run with files not converted, each failed file with its reason, one a
// line, then under a heading of their own the files whose existing outputs were kept, each with the
// output kept, in a read-only text; Copy puts the whole list on the clipboard. Closed by OK, Enter
// or Escape.
class CDlgRunFailures : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgRunFailures(const std::vector<FailedFile>& failures, QWidget* parent = nullptr);

private:
    void OnCopy();
};
