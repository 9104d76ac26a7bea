/*
 * Asks what to do about one existing output file. SetPath comes before exec(); a click then stores
 * its answer and accepts, and the caller reads it with Answer(). Rejecting leaves m_answer as it
 * was, Ask at first, so the caller must check the result of exec() before using it.
 */
#include "gui/run/dlg_overwrite.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "gui/platform/dialog_builder.h"
#include "gui/platform/elided_path.h"
#include "gui/resources/dialog_templates.h"
#include "gui/run/run_dialog_ids.h"

namespace {


// The buttons are taken from kOverwriteChoices by index, while the constructor loops over the
// whole table: a sixth choice would need a line here too.
constexpr DialogItem kOverwriteItems[] = {
    {IDC_OVERWRITE_ICON, ControlKind::Icon, nullptr, 7, 7, 20, 20, kStyleNone},
    {-1, ControlKind::Static, kOverwriteQuestion, 38, 7, 253, 8, kStyleNone},
    {IDC_OVERWRITE_PATH, ControlKind::Static, "", 38, 25, 253, 8, kStyleNone},
    {kOverwriteChoices[0].buttonId, ControlKind::PushButton, kOverwriteChoices[0].text, 21, 44, 50, 14, kTabStop},
    {kOverwriteChoices[1].buttonId, ControlKind::PushButton, kOverwriteChoices[1].text, 78, 44, 50, 14, kTabStop},
    {kOverwriteChoices[2].buttonId, ControlKind::PushButton, kOverwriteChoices[2].text, 135, 44, 50, 14, kTabStop},
    {kOverwriteChoices[3].buttonId, ControlKind::PushButton, kOverwriteChoices[3].text, 192, 44, 50, 14, kTabStop},
    {kOverwriteChoices[4].buttonId, ControlKind::PushButton, kOverwriteChoices[4].text, 249, 44, 50, 14, kTabStop},
};

}  // namespace

const DialogTemplate kDlgOverwrite137{137, "Confirm", 323, 65, kOverwriteItems};

// The false lets Enter and Escape through; otherwise Escape could not reject the dialog.
CDlgOverwrite::CDlgOverwrite(QWidget* parent) : PanelDialog(kDlgOverwrite137, parent, false)
{
    if (auto* icon = DlgItem<QLabel>(this, IDC_OVERWRITE_ICON)) {
        const int side = icon->height();
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
    }
    for (const OverwriteChoice& choice : kOverwriteChoices) {
        auto* button = DlgItem<QPushButton>(this, choice.buttonId);
        // Enter answers with the button that has the focus, as the system dialog did.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, answer = choice.answer] {
            // Stored before accept(), so that whatever its signals reach already finds the answer.
            m_answer = answer;
            accept();
        });
    }
}

void CDlgOverwrite::SetPath(const std::string& path)
{
    ShowElidedPath(DlgItem<QLabel>(this, IDC_OVERWRITE_PATH), path);
}
