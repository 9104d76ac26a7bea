#include <algorithm>

#include <QCheckBox>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include "gui/main/dlg_main_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"
#include "gui/resources/application_icon.h"
#include "gui/resources/background_art.h"
#include "gui/resources/dialog_templates.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "gui/main/template_gap_style.h"
#include "gui/main/up_down_control.h"

namespace {

const QColor kGray = QColor::fromRgb(kPanelGray);

int Lightness(QRgb pixel)
{
    return qGray(pixel);
}

TEST(BackgroundArtTest, PanelsFillTheirRowsAndColumnsInPanelGray)
{
    const QImage art = DrawBackgroundArt();
    ASSERT_EQ(art.size(), QSize(875, 606));
    ASSERT_EQ(BackgroundPanels().size(), 4u);
    for (const ArtPanel& panel : BackgroundPanels()) {
        const QRect body = panel.body;
        EXPECT_EQ(body.left(), 36);
        EXPECT_EQ(body.right(), 837);
        const int midX = body.center().x();
        const int midY = body.center().y();
        // Edges of the body, away from the rounded corners, are panel gray; one pixel out is not.
        for (const QPoint inside : {QPoint(36, midY), QPoint(837, midY), QPoint(midX, body.top()),
                                    QPoint(midX, body.bottom()), body.center()})
            EXPECT_EQ(art.pixelColor(inside), kGray) << panel.title << " " << inside.x() << "," << inside.y();
        for (const QPoint outside : {QPoint(35, midY), QPoint(838, midY), QPoint(midX, body.bottom() + 1)})
            EXPECT_LT(Lightness(art.pixel(outside)), 110) << panel.title << " " << outside.x() << "," << outside.y();

        // Above the body: a darker strip with a white title on it.
        const QRect strip(body.left() + 10, body.top() - 20, body.width() - 20, 18);
        int white = 0;
        int stripLight = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QRgb pixel = art.pixel(x, y);
                white += pixel == qRgb(255, 255, 255);
                stripLight = std::max(stripLight, x > body.right() - 40 ? Lightness(pixel) : 0);
            }
        EXPECT_GT(white, 20) << panel.title;
        EXPECT_LT(stripLight, 189) << panel.title;
        EXPECT_GT(stripLight, 140) << panel.title;
    }
}

// Which painted panel each control of the main dialog belongs on.
struct PanelOf {
    int id;
    int panel;
};
const PanelOf kPlacement[] = {
    {IDC_LIST_FILES, 0}, {IDC_ADD_FILES, 0}, {IDC_ADD_FOLDER, 0}, {IDC_UP, 0}, {IDC_DOWN, 0}, {IDC_REMOVE, 0}, {IDC_CLEAR, 0},
    {IDC_PREVIEW_CHECK, 0}, {IDC_PREVIEW, 0},
    {IDC_KEEP_DATE_TIME, 1}, {IDC_ASK_OVERWRITE, 1}, {IDC_RENAME_CHECK, 1}, {IDC_RENAME, 1}, {IDC_SEQUENCE, 1},
    {IDC_RENAME_HELP, 1}, {IDC_SEQUENCE_SPIN, 1},
    {IDC_FORMAT_CHECK, 1}, {IDC_FORMAT, 1}, {IDC_OUTPUT_PATH_CHECK, 1}, {IDC_OUTPUT_PATH, 1}, {IDC_BROWSE, 1},
    {IDC_RESIZE_CHECK, 2}, {IDC_IN_PIXELS, 2}, {IDC_IN_PERCENT, 2}, {IDC_ON_ONE_SIDE, 2},
    {IDC_CONVERT, 3}, {IDC_OUTPUT_OPTIONS, 3}, {IDC_PICTURE_OPTIONS, 3}, {IDC_PRESETS, 3}, {IDC_RESULT, 3}, {IDC_LOAD_SETTING, 3}, {IDC_SAVE_SETTING, 3}, {IDC_ABOUT, 3},
};

TEST(MainLayoutTest, EveryControlSitsOnItsPanel)
{
    PanelDialog dialog(kDlgMain102);
    EXPECT_EQ(dialog.size(), kBackgroundArtSize);
    auto* spinner = new UpDownControl(&dialog);
    PlaceControl(&dialog, kDlgMain102, 1069, spinner);
    spinner->SetBuddy(DlgItem<QLineEdit>(&dialog, IDC_SEQUENCE));

    const auto panels = BackgroundPanels();
    for (const PanelOf& p : kPlacement) {
        const QWidget* control = DlgItem(&dialog, p.id);
        ASSERT_TRUE(control) << p.id;
        EXPECT_TRUE(panels[p.panel].body.contains(control->geometry())) << p.id;
    }
    // Every item of the template is placed above, apart from the three notes that are moved onto
    // their combo boxes at run time.
    EXPECT_EQ(std::size(kPlacement) + 3, kDlgMain102.items.size());

    // The pages go one pixel under "In Pixels", as wide and high as the pixels page.
    const QRect radio = DlgItem(&dialog, 1021)->geometry();
    CDlgResizePixels pixels(&dialog);
    CDlgResizePercent percent(&dialog);
    CDlgResizeSide side(&dialog);
    const QRect pages(radio.left(), radio.bottom() + 2, pixels.width(), pixels.height());
    EXPECT_TRUE(panels[2].body.contains(pages)) << pages.top() << " " << pages.bottom();
    EXPECT_EQ(percent.size(), pixels.size());
    EXPECT_EQ(side.size(), pixels.size());
}

TEST(MainLayoutTest, TabStopsAreTheKeyboardControlsAndTheFirstRadioButton)
{
    for (const DialogItem& item : kDlgMain102.items) {
        const bool keyboard = item.kind == ControlKind::PushButton || item.kind == ControlKind::CheckBox ||
                              item.kind == ControlKind::ComboBox || item.kind == ControlKind::Edit ||
                              item.kind == ControlKind::ListView || item.id == IDC_IN_PIXELS;
        EXPECT_EQ((item.style & kTabStop) != 0, keyboard) << item.id;
        EXPECT_FALSE(item.style & kHidden) << item.id;
    }
}

// With the gap the templates were made for, the text of the longest check box of the output panel
// ends at least a word space before the box of the next one, so the two do not read as one.
int TextEnd(QCheckBox* check)
{
    QStyleOptionButton option;
    option.initFrom(check);
    const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    return check->x() + contents.left() + check->fontMetrics().horizontalAdvance(check->text());
}

int BoxStart(QCheckBox* check)
{
    QStyleOptionButton option;
    option.initFrom(check);
    return check->x() + check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).left();
}

TEST(MainLayoutTest, KeepDateTimeTextEndsBeforeTheNextBox)
{
    PanelDialog dialog(kDlgMain102);
    auto* keep = DlgItem<QCheckBox>(&dialog, IDC_KEEP_DATE_TIME);
    auto* ask = DlgItem<QCheckBox>(&dialog, IDC_ASK_OVERWRITE);
    TemplateGapStyle style;
    keep->setStyle(&style);
    ask->setStyle(&style);
    EXPECT_LT(TextEnd(keep) + keep->fontMetrics().horizontalAdvance(QLatin1Char(' ')), BoxStart(ask));
}

// The icon comes from resources linked into a static library: this fails if they are dropped.
TEST(ApplicationIconTest, ShipsItsSizes)
{
    const QIcon icon = ApplicationIcon();
    for (const int size : {16, 32, 48, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << size;
    }
}

}  // namespace
