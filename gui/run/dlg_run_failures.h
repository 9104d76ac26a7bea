#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/my_dlg_base.h"

// One file a run could not convert, and why, as the run's observer reported it; or one it wrote
// larger than the target size, as the user chose for a size that could not be reached.
struct FailedFile {
    std::string path;
    std::string reason;
    std::string kept{};  // the existing output the overwrite answer kept in its place; empty if none
    bool larger = false;  // converted all the same: `reason` says at which quality and how large
};

// "Not Converted": after a run with files not converted, each failed file with its reason, one a
// line, then under a heading of their own the files whose existing outputs were kept, each with the
// output kept, and the files written larger than the target size, each with its quality and size,
// in a read-only text; Copy puts the whole list on the clipboard. A list of larger files alone is
// titled and headed as such. Closed by OK, Enter or Escape.
class CDlgRunFailures : public CMyDlgBase {
    Q_OBJECT
public:
    explicit CDlgRunFailures(const std::vector<FailedFile>& failures, QWidget* parent = nullptr);

private:
    void OnCopy();
};
