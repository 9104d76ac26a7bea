// The main window grows beyond its template: the list takes the room, the panels keep their
// layout, the size comes back at the next start (and the position where the platform allows it),
// and the list still hands on full paths in the Name column's order of full paths.
#include "gui/main/dlg_main.h"

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include "core/options/exchange_direction.h"
#include "core/settings/project_store.h"
#include "gui/main/window_placement.h"
#include "gui/resources/background_art.h"
#include "support/main_dialog_test.h"
#include "support/test_images.h"

namespace {

const QSize kGrowth(200, 150);

class DlgMainGrowthTest : public MainDialogTest {
protected:
    QRect Place(int id) const { return Item(id)->geometry(); }
};

TEST_F(DlgMainGrowthTest, TheListTakesTheRoomAndThePanelsKeepTheirLayout)
{
    EXPECT_EQ(m_dlg->minimumSize(), kBackgroundArtSize) << "never smaller than the template";
    const int ids[] = {IDC_LIST_FILES, IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_PREVIEW, IDC_KEEP_DATE_TIME,
                       IDC_OUTPUT_PATH, IDC_BROWSE, IDC_RESIZE_CHECK, IDC_CONVERT, IDC_ABOUT};
    std::map<int, QRect> before;
    for (const int id : ids)
        before[id] = Place(id);
    QWidget* page = Page("CDlgResizePercent");
    const QRect pageBefore = page->geometry();

    m_dlg->resize(kBackgroundArtSize + kGrowth);
    EXPECT_EQ(Place(IDC_LIST_FILES), before[IDC_LIST_FILES].adjusted(0, 0, kGrowth.width(), kGrowth.height()));
    // The first panel's right column follows the list's right edge.
    for (const int id : {IDC_ADD_FILES, IDC_ADD_FOLDER, IDC_PREVIEW})
        EXPECT_EQ(Place(id), before[id].translated(kGrowth.width(), 0)) << id;
    // The other panels move down as they are, hidden pages too.
    for (const int id : {IDC_KEEP_DATE_TIME, IDC_OUTPUT_PATH, IDC_BROWSE, IDC_RESIZE_CHECK, IDC_CONVERT, IDC_ABOUT})
        EXPECT_EQ(Place(id), before[id].translated(0, kGrowth.height())) << id;
    EXPECT_EQ(page->geometry(), pageBefore.translated(0, kGrowth.height()));

    // The art grows with it: the grown corner of the first panel is panel gray, under the list's
    // new bottom right, and the fourth panel is still under Convert.
    const QImage art = m_dlg->grab().toImage();
    EXPECT_EQ(art.size(), kBackgroundArtSize + kGrowth);
    const QRect list = Place(IDC_LIST_FILES);
    EXPECT_EQ(art.pixel(list.right() + 80, list.bottom() + 4), QColor::fromRgb(kPanelGray).rgb());
    EXPECT_EQ(art.pixel(Place(IDC_CONVERT).left() - 10, Place(IDC_CONVERT).center().y()),
              QColor::fromRgb(kPanelGray).rgb());

    // Back to the template size, everything is where the template puts it.
    m_dlg->resize(kBackgroundArtSize);
    for (const int id : ids)
        EXPECT_EQ(Place(id), before[id]) << id;
}

// The "?" button moves between its place and the sequence edit's as the pattern changes, wherever
// the growth has put them.
TEST_F(DlgMainGrowthTest, RenameControlsKeepTheirPlacesAfterGrowing)
{
    const QPoint helpAtTemplate = Place(IDC_RENAME_HELP).topLeft();
    m_dlg->resize(kBackgroundArtSize + kGrowth);
    Item<QCheckBox>(IDC_RENAME_CHECK)->click();
    QLineEdit* pattern = Item<QComboBox>(IDC_RENAME)->lineEdit();
    pattern->selectAll();
    QTest::keyClicks(pattern, QStringLiteral("img_*"));
    EXPECT_EQ(Place(IDC_RENAME_HELP).topLeft(), Place(IDC_SEQUENCE).topLeft());
    QTest::keyClicks(pattern, QStringLiteral("#"));
    EXPECT_EQ(Place(IDC_RENAME_HELP).topLeft(), helpAtTemplate + QPoint(0, kGrowth.height()));
}

TEST_F(DlgMainGrowthTest, TheSizeComesBackAfterARestartBesideTheRecords)
{
    m_dlg->resize(kBackgroundArtSize + kGrowth);
    m_dlg->close();
    m_dlg = std::make_unique<CDlgMain>();
    EXPECT_EQ(m_dlg->size(), kBackgroundArtSize + kGrowth);
    EXPECT_EQ(Place(IDC_CONVERT).top(), DialogUnitsToPixels(479, 328, 68, 20).top() + kGrowth.height());

    // The records keep their names and their 5036 bytes; the window's values stand outside them.
    QSettings settings;
    EXPECT_EQ(settings.value("PROJECT_CONFIG/item_0000").toByteArray().size(), qsizetype(sizeof(ProjectConfig)));
    EXPECT_EQ(settings.value("WINDOW/size").toSize(), kBackgroundArtSize + kGrowth);
    EXPECT_FALSE(settings.contains("WINDOW/position")) << "offscreen places its windows itself, as Wayland does";
    settings.beginGroup("PROJECT_CONFIG");
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(key.contains("size") || key.contains("position")) << key.toStdString();
}

// Where the platform lets a program place its window, the position comes back too, unless it
// would put the window off every screen.
TEST_F(DlgMainGrowthTest, ThePositionComesBackWhereThePlatformAllowsIt)
{
    m_dlg->move(120, 90);
    StoreWindowPlacement(*m_dlg, true);
    CDlgMain again;
    again.move(0, 0);
    RestoreWindowPlacement(again, true);
    EXPECT_EQ(again.pos(), QPoint(120, 90));

    QSettings().setValue("WINDOW/position", QPoint(90000, 90000));
    again.move(0, 0);
    RestoreWindowPlacement(again, true);
    EXPECT_EQ(again.pos(), QPoint(0, 0));
}

// The Name column shows names, but the list still hands on full paths, and sorts by them.
TEST_F(DlgMainGrowthTest, ExportAndNameSortKeepTheFullPaths)
{
    std::filesystem::create_directories(m_dir.Path("a"));
    std::filesystem::create_directories(m_dir.Path("b"));
    ASSERT_TRUE(WriteTestImage(m_dir.Path("b/a.png"), 8, 8));
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a/z.png"), 8, 8));
    m_dlg->AddPaths({m_dir.Path("b/a.png"), m_dir.Path("a/z.png")});
    ProjectConfig record;
    InitProjectConfig(record);
    std::vector<std::string> fileList;
    OutputOptions options;
    m_dlg->ExchangeSettings(kControlsToRecord, record, fileList, options);
    EXPECT_EQ(fileList, (std::vector<std::string>{m_dir.Path("a/z.png"), m_dir.Path("b/a.png")}));
}

}  // namespace
