/*
 * Builds the About box from a fixed table of dialog items, then finishes the ones the table cannot
 * fill in. The constructor gives the icon its pixmap, puts a coloured strip at the separator's
 * place, and swaps two plain statics for links. BindLink must run before SetURL, because it gives
 * the link the text that its target is then made from.
 */
#include "gui/dialogs/dlg_about.h"

#include <QFrame>
#include <QLabel>

#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"
#include "gui/resources/application_icon.h"

namespace {

// Shared by the four captions, which the code never looks up by id.
constexpr int IDC_STATIC = -1;
// Unnamed in the layout; ids of our own so that the dialog can fill them in.
constexpr int kIdIcon = -2;
constexpr int kIdSeparator = -3;
constexpr int IDC_WEB_LINK = 1048;
constexpr int IDC_MAIL_LINK = 1049;

constexpr int kIconPixels = 32;

constexpr DialogItem kItems100[] = {
    {kIdIcon, ControlKind::Icon, "", 7, 7, 20, 20, kStyleNone},
    {IDC_STATIC, ControlKind::Static, "tarn-eko Kestrova Version 1.2", 46, 10, 143, 8, kAlignCenter},
    {IDC_STATIC, ControlKind::Static, "Copyright (C) the Kestrova project", 46, 25, 143, 8, kAlignCenter},
    {IDC_STATIC, ControlKind::Static, "Web Site:", 31, 56, 69, 8, kAlignRight},
    {IDC_WEB_LINK, ControlKind::Static, "https://kestrova.example", 103, 56, 104, 8, kStyleNone},
    {IDC_STATIC, ControlKind::Static, "Support Email:", 31, 68, 69, 8, kAlignRight},
    {IDC_MAIL_LINK, ControlKind::Static, "help@kestrova.example", 103, 68, 104, 8, kStyleNone},
    {kIdSeparator, ControlKind::Custom, "", 7, 126, 221, 1, kStyleNone},
    {kOkButtonId, ControlKind::PushButton, "OK", 178, 132, 50, 16, kDefault | kTabStop},
};

// The frame has no shape of its own, so it shows only because the background is filled with the
// palette's Window colour.
QFrame* MakeSeparator()
{
    auto* line = new QFrame;
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kFrameGray));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

}  // namespace

const DialogTemplate kDlgAbout100{100, "About tarn-eko Kestrova", 235, 155, kItems100};

CDlgAbout::CDlgAbout(QWidget* parent) : CMyDlgBase(kDlgAbout100, parent, false)
{
    auto* icon = DlgItem<QLabel>(this, kIdIcon);
    // An icon static takes the icon's own size at its position.
    icon->resize(kIconPixels, kIconPixels);
    icon->setPixmap(ApplicationIcon().pixmap(kIconPixels, kIconPixels));
    PlaceControl(this, kDlgAbout100, kIdSeparator, MakeSeparator());
    BindLink(m_linkWeb, IDC_WEB_LINK);
    BindLink(m_linkMail, IDC_MAIL_LINK);
    m_linkWeb.SetURL(m_linkWeb.text());
    // The scheme goes into the target only; the text read here is the bare address.
    m_linkMail.SetURL(QStringLiteral("mailto:") + m_linkMail.text());
}

// The links replace the template's statics and keep their texts.
void CDlgAbout::BindLink(CHyperLink& link, int id)
{
    // The text is read while the static is still in its place. The links are members, so they are
    // destroyed before the base class deletes the dialog's children.
    link.setText(DlgItem<QLabel>(this, id)->text());
    PlaceControl(this, kDlgAbout100, id, &link);
}
