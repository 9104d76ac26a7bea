#include "gui/dialogs/dlg_rename_fmt.h"

#include <QTextEdit>

#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "core/resources/string_table.h"

namespace {

constexpr int IDC_RENAME_HELP = 1065;

constexpr DialogItem kItems141[] = {
    {kOkButtonId, ControlKind::PushButton, "OK", 321, 7, 50, 14, kDefault | kTabStop},
    {IDC_RENAME_HELP, ControlKind::Edit, "", 7, 7, 310, 147, kMultiline | kReadOnly | kBorder | kTabStop},
};

}  // namespace

const DialogTemplate kDlgRenameFmt141{141, "Information", 378, 161, kItems141};

CDlgRenameFmt::CDlgRenameFmt(QWidget* parent) : CMyDlgBase(kDlgRenameFmt141, parent, false)
{
    auto* edit = DlgItem<QTextEdit>(this, IDC_RENAME_HELP);
    // The lines are long examples: they scroll sideways instead of wrapping. The photo tokens'
    // lines run past the box's height, which scrolls for them.
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QString text = LoadString(IDS_RENAME_HELP) + QStringLiteral("\r\n") + LoadString(IDS_RENAME_HELP_PHOTO);
    edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
