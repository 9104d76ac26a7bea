// The windows stay readable, dark text on their light surfaces, whatever palette the desktop hands
// the program.
#include "gui/platform/panel_palette.h"

#include <cmath>

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"

namespace {

const DialogItem kItems[] = {
    {1001, ControlKind::Static, "Label", 7, 7, 100, 8, kStyleNone},
    {1002, ControlKind::Edit, "field", 7, 20, 100, 12, kTabStop},
    {1003, ControlKind::CheckBox, "Check", 7, 36, 100, 10, kTabStop},
    {1004, ControlKind::ComboBox, "", 7, 50, 100, 60, kTabStop},
    {1005, ControlKind::ListView, "", 120, 7, 100, 60, kTabStop},
    {1006, ControlKind::PushButton, "OK", 120, 70, 50, 14, kTabStop},
};
const DialogTemplate kTemplate{9998, "Sample", 230, 90, kItems};

// Light text on dark surfaces, as a dark desktop theme gives every program.
QPalette DarkDesktopPalette()
{
    QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        palette.setColor(role, QColor(0xe0, 0xe0, 0xe0));
    for (const auto role : {QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase})
        palette.setColor(role, QColor(0x1e, 0x1e, 0x1e));
    return palette;
}

double Luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio readers measure text by, from 1 (none) to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each text role of an enabled control on the surface it is drawn on must reach 3:1, the least
// that still reads; the dark desktop's light text on the panel gray is below 2:1.
void ExpectReadable(const QWidget& widget)
{
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Window, QPalette::WindowText}, {QPalette::Button, QPalette::ButtonText},
        {QPalette::Base, QPalette::Text},         {QPalette::AlternateBase, QPalette::Text},
        {QPalette::Highlight, QPalette::HighlightedText}, {QPalette::ToolTipBase, QPalette::ToolTipText},
    };
    const QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        for (const auto& [surface, text] : pairs)
            EXPECT_GE(Contrast(palette.color(group, surface), palette.color(group, text)), 3.0)
                << widget.metaObject()->className() << " " << widget.objectName().toStdString() << " group "
                << group << " roles " << surface << "/" << text;
}

void ExpectEveryWindowReadable()
{
    PanelDialog dialog(kTemplate);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Ok);
    for (const QWidget* window : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&box)}) {
        ExpectReadable(*window);
        for (const QWidget* child : window->findChildren<QWidget*>())
            ExpectReadable(*child);
    }
}

class PanelPaletteTest : public ::testing::Test {
protected:
    ~PanelPaletteTest() override { QApplication::setPalette(m_before); }

    const QPalette m_before = QApplication::palette();
};

TEST_F(PanelPaletteTest, WindowsReadDarkOnLightOverADarkDesktopPalette)
{
    QApplication::setPalette(DarkDesktopPalette());
    PinPanelPalette();
    ExpectEveryWindowReadable();
}

// Qt resolves the application's palette against the desktop theme's (dark on a dark desktop) and
// the style's: a role left out would come from there, light text on the gray panels included.
TEST_F(PanelPaletteTest, EveryRoleOfEveryGroupIsPinned)
{
    const QPalette pinned = PanelPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            EXPECT_TRUE(pinned.isBrushSet(group, QPalette::ColorRole(role))) << "group " << group << " role " << role;
}

}  // namespace
