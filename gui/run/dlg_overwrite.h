#pragma once

#include <string>

#include "core/run/overwrite_answer.h"
#include "gui/platform/panel_dialog.h"

// "The file already exists, overwrite?" with the path and five answers. Every button ends the
// dialog accepted with its answer; Esc and the close box end it rejected, which the caller takes
// as Cancel.
class CDlgOverwrite : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgOverwrite(QWidget* parent = nullptr);

    void SetPath(const std::string& path);
    OverwriteAnswer Answer() const { return m_answer; }

private:
    OverwriteAnswer m_answer = OverwriteAnswer::Ask;
};
