#include "gui/main/dlg_main.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/decoding/decoder_pool.h"
#include "gui/controls/wnd_img_preview.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "gui/filelist/x_header_ctrl.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/screen_fit.h"
#include "gui/resources/background_art.h"
#include "gui/resources/dialog_templates.h"
#include "support/flat_jpeg.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/fresh_settings.h"
#include "support/worker_hooks.h"

namespace {

enum { kName = 0, kSize = 1 };
// How long a decode may take on a loaded machine before a wait for it counts as failed.
constexpr int kPatienceMs = 120'000;

// File names of the rows, in list order.
std::vector<std::string> Names(const FileEntryArray& rows)
{
    std::vector<std::string> names;
    for (const FileEntry& row : rows)
        names.push_back(std::filesystem::path(row.szPath).filename().string());
    return names;
}

class DlgMainTest : public ::testing::Test {
protected:
    void SetUp() override { m_dlg.show(); }

    // A BMP image: its size on disk grows with its side, so sizes order as sides do.
    std::string Image(const std::string& name, int side = 8, const std::string& colour = "xc:red")
    {
        const std::string path = m_dir.Path(name);
        EXPECT_TRUE(WriteTestImage(path, side, side, colour)) << name;
        return path;
    }

    CWndListCtrl* List() const { return DlgItem<CWndListCtrl>(&m_dlg, IDC_LIST_FILES); }
    CXHeaderCtrl* Header() const { return qobject_cast<CXHeaderCtrl*>(List()->horizontalHeader()); }
    QPushButton* Button(int id) const { return DlgItem<QPushButton>(&m_dlg, id); }
    void Click(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    std::vector<std::string> Names() const { return ::Names(m_dlg.Entries()); }

    void ClickHeader(int column) const
    {
        CXHeaderCtrl* header = Header();
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->viewport()->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        const QRect cell = List()->visualRect(List()->model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    CWndImgPreview* Pane() const { return qobject_cast<CWndImgPreview*>(DlgItem(&m_dlg, IDC_PREVIEW)); }

    // The colour in the middle of the preview pane as it is now.
    QColor PreviewCentreNow() const
    {
        return Pane()->grab().toImage().pixelColor(Pane()->width() / 2, Pane()->height() / 2);
    }

    // Lets the pane's decodes come in until none is under way, calling `look` after each round of
    // events.
    void SettlePreview(const std::function<void()>& look = [] {}) const
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                look();
                return !Pane()->IsDecoding();
            },
            kPatienceMs));
    }

    // The colour in the middle of the preview pane once the pictures asked for have come.
    QColor PreviewCentre() const
    {
        SettlePreview();
        return PreviewCentreNow();
    }

    std::vector<std::string> AddNumbered(int count)
    {
        std::vector<std::string> paths;
        const std::string first = Image("img0.bmp");
        paths.push_back(first);
        for (int i = 1; i < count; ++i) {
            paths.push_back(m_dir.Path("img" + std::to_string(i) + ".bmp"));
            std::filesystem::copy_file(first, paths.back());
        }
        m_dlg.AddPaths(paths);
        return paths;
    }

    FreshSettings m_settings;
    TempDir m_dir;
    CDlgMain m_dlg;
};

const QColor kRed = QColor(255, 0, 0);
const QColor kGray = QColor::fromRgb(kPanelGray);

TEST_F(DlgMainTest, BuiltFromItsTemplateOverTheBackgroundArt)
{
    EXPECT_EQ(m_dlg.windowTitle(), QStringLiteral("tarn-eko Kestrova 1.2"));
    EXPECT_EQ(m_dlg.size(), kBackgroundArtSize);
    EXPECT_FALSE(m_dlg.windowIcon().isNull());
    // The notes move onto the boxes they stand for and the spinner joins its edit: the option
    // tests look at those.
    const std::set<int> movedAtStart{IDC_FORMAT_NOTE, IDC_FOLDER_NOTE, IDC_NAME_NOTE, IDC_SEQUENCE, IDC_SEQUENCE_SPIN};
    for (const DialogItem& item : kDlgMain102.items) {
        const QWidget* control = DlgItem(&m_dlg, item.id);
        ASSERT_TRUE(control) << item.id;
        if (movedAtStart.count(item.id))
            continue;
        const QRect place = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        EXPECT_EQ(control->pos(), place.topLeft()) << item.id;
        // Combo boxes keep their closed height; check boxes and radio buttons may run wider so
        // that their text is not cut.
        const bool widens = item.kind == ControlKind::CheckBox || item.kind == ControlKind::RadioButton;
        if (widens) {
            EXPECT_EQ(control->height(), place.height()) << item.id;
            EXPECT_GE(control->width(), place.width()) << item.id;
        } else if (item.kind != ControlKind::ComboBox) {
            EXPECT_EQ(control->size(), place.size()) << item.id;
        }
    }
    EXPECT_TRUE(qobject_cast<CWndImgPreview*>(DlgItem(&m_dlg, IDC_PREVIEW)));
    EXPECT_TRUE(Header());
    EXPECT_TRUE(DlgItem<QCheckBox>(&m_dlg, IDC_PREVIEW_CHECK)->isChecked());

    // Between the controls the art shows, unscaled from the top-left corner.
    const QImage art = DrawBackgroundArt();
    const QImage shown = m_dlg.grab().toImage();
    for (const QPoint p : {QPoint(5, 5), QPoint(40, 60), QPoint(860, 590), QPoint(400, 420)})
        EXPECT_EQ(shown.pixelColor(p), art.pixelColor(p)) << p.x() << "," << p.y();
}

TEST_F(DlgMainTest, OnADesktopScreenTheControlsAreTheWindowsOwn)
{
    ASSERT_TRUE(m_dlg.screen()->availableGeometry().contains(QRect(QPoint(0, 0), QSize(1024, 740))));
    EXPECT_EQ(m_dlg.size(), kBackgroundArtSize);
    EXPECT_FALSE(m_dlg.findChild<QScrollArea*>());
    EXPECT_EQ(DlgItem(&m_dlg, IDC_CONVERT)->parentWidget(), &m_dlg);
}

// The template ids of the window's controls in their tab order.
std::vector<QString> FocusChainIds(QWidget& window)
{
    std::vector<QString> ids;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        bool isId = false;
        w->objectName().toInt(&isId);
        if (isId)
            ids.push_back(w->objectName());
    }
    return ids;
}

// 1366 x 768 at 125 % with a 24 px panel leaves 1093 x 590 for the window and its frame.
TEST(DlgMainSmallScreenTest, ControlsScrollOverTheArtInTheSameTabOrder)
{
    const FreshSettings settings;
    CDlgMain desktop;
    CDlgMain small;
    const QRect available(0, 24, 1093, 590);
    small.FitToScreen(available);
    small.show();

    EXPECT_TRUE(available.contains(QRect(small.pos(), small.size().grownBy(kExpectedFrame))));
    auto* area = small.findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    QWidget* content = FittedContent(&small);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->size(), kBackgroundArtSize);
    EXPECT_EQ(FocusChainIds(small), FocusChainIds(desktop));

    const QImage art = DrawBackgroundArt();
    const QImage shown = content->grab().toImage();
    for (const QPoint p : {QPoint(5, 5), QPoint(40, 60), QPoint(860, 590), QPoint(400, 420)})
        EXPECT_EQ(shown.pixelColor(p), art.pixelColor(p)) << p.x() << "," << p.y();

    // The bottom row, out of sight at first, comes into view when scrolled to.
    for (const int id : {IDC_CONVERT, IDC_SAVE_SETTING, IDC_LOAD_SETTING, IDC_ABOUT}) {
        QWidget* control = DlgItem(&small, id);
        ASSERT_TRUE(control) << id;
        area->ensureWidgetVisible(control, 0, 0);
        const QRect place(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(area->viewport()->rect().contains(place)) << id;
    }
}

// The hand-painted preview pane is named for a screen reader after the check box that controls it.
TEST_F(DlgMainTest, PreviewPaneIsNamedLikeItsCheckBox)
{
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(DlgItem(&m_dlg, IDC_PREVIEW));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->text(QAccessible::Name), DlgItem<QCheckBox>(&m_dlg, IDC_PREVIEW_CHECK)->text());
}

TEST_F(DlgMainTest, AddingSortsByNameSelectsRowZeroAndShowsIt)
{
    m_dlg.AddPaths({Image("file10.bmp"), Image("file2.bmp"), Image("File1.bmp"), m_dir.Path("missing.bmp")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"File1.bmp", "file2.bmp", "file10.bmp"}));
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(List()->Marks(), (RowMarks{{0}, 0}));
    EXPECT_EQ(PreviewCentre(), kRed);
    for (const FileEntry& row : m_dlg.Entries())
        EXPECT_GE(row.nImageIndex, 0) << row.szPath;

    // Only unknown or listed files: the list stays as it is and so does its selection.
    ClickRow(2);
    m_dlg.AddPaths({m_dir.Path("missing.bmp")});
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(List()->Marks(), (RowMarks{{2}, 2}));
}

TEST_F(DlgMainTest, NewRowsTakeTheirPlacesInADescendingSizeOrder)
{
    m_dlg.AddPaths({Image("small.bmp", 4), Image("large.bmp", 64)});
    ClickHeader(kSize);
    ClickHeader(kSize);
    ASSERT_EQ(Header()->SortColumn(), kSize);
    ASSERT_FALSE(Header()->SortAscending());
    EXPECT_EQ(Names(), (std::vector<std::string>{"large.bmp", "small.bmp"}));

    m_dlg.AddPaths({Image("medium.bmp", 20), Image("huge.bmp", 100)});
    EXPECT_EQ(Names(), (std::vector<std::string>{"huge.bmp", "large.bmp", "medium.bmp", "small.bmp"}));
}

TEST_F(DlgMainTest, UpAndDownMoveTheSelectedRowsWithTheirMarks)
{
    AddNumbered(5);
    const auto order = [](std::vector<int> numbers) {
        std::vector<std::string> names;
        for (const int n : numbers)
            names.push_back("img" + std::to_string(n) + ".bmp");
        return names;
    };

    List()->SetMarks({{0, 2}, 2}, CWndListCtrl::Scroll::Keep);
    Click(IDC_UP);
    EXPECT_EQ(Names(), order({0, 1, 2, 3, 4})) << "a selection touching the top stays";
    EXPECT_EQ(List()->Marks(), (RowMarks{{0, 2}, 2}));

    List()->SetMarks({{1, 2}, 2}, CWndListCtrl::Scroll::Keep);
    Click(IDC_UP);
    EXPECT_EQ(Names(), order({1, 2, 0, 3, 4}));
    EXPECT_EQ(List()->Marks(), (RowMarks{{0, 1}, 1}));

    List()->SetMarks({{2, 4}, 4}, CWndListCtrl::Scroll::Keep);
    Click(IDC_DOWN);
    EXPECT_EQ(Names(), order({1, 2, 0, 3, 4})) << "a selection touching the bottom stays";

    List()->SetMarks({{1, 3}, 1}, CWndListCtrl::Scroll::Keep);
    Click(IDC_DOWN);
    EXPECT_EQ(Names(), order({1, 0, 2, 4, 3}));
    EXPECT_EQ(List()->Marks(), (RowMarks{{2, 4}, 2}));
}

TEST_F(DlgMainTest, RemoveTakesExactlyTheSelectedRowsAndClearEmptiesTheList)
{
    AddNumbered(5);
    List()->SetMarks({{1, 3}, 3}, CWndListCtrl::Scroll::Keep);
    Click(IDC_REMOVE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"img0.bmp", "img2.bmp", "img4.bmp"}));
    EXPECT_EQ(List()->model()->rowCount(), 3);

    Click(IDC_CLEAR);
    EXPECT_TRUE(m_dlg.Entries().IsEmpty());
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(PreviewCentre(), kGray);
}

// Delete in the list removes what Remove removes and leaves the same marks.
TEST_F(DlgMainTest, DeleteKeyRemovesTheSelectionAsRemoveDoes)
{
    const RowMarks marks{{1, 3}, 3};
    const std::vector<std::string> paths = AddNumbered(5);
    List()->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    Click(IDC_REMOVE);
    const std::vector<std::string> byButton = Names();
    const RowMarks marksByButton = List()->Marks();

    Click(IDC_CLEAR);
    m_dlg.AddPaths(paths);
    List()->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Names(), byButton);
    EXPECT_EQ(List()->Marks(), marksByButton);
    EXPECT_EQ(byButton, (std::vector<std::string>{"img0.bmp", "img2.bmp", "img4.bmp"}));
}

TEST_F(DlgMainTest, ButtonStatesFollowSelectionAndRows)
{
    const auto states = [this] {
        std::vector<bool> enabled;
        for (const int id : {IDC_REMOVE, IDC_UP, IDC_DOWN, IDC_CLEAR})
            enabled.push_back(Button(id)->isEnabled());
        return enabled;
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    AddNumbered(3);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    List()->SetMarks({{}, 0}, CWndListCtrl::Scroll::Keep);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
    ClickRow(1);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    Click(IDC_REMOVE);
    Click(IDC_CLEAR);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(DlgMainTest, SortKeepsTheSelectionAndScrollsTheFocusIntoView)
{
    AddNumbered(40);
    // Natural order: img0, img1, ..., img39. Select two rows near the top, focus on img2.
    List()->SetMarks({{2, 5}, 2}, CWndListCtrl::Scroll::Keep);
    ClickHeader(kName);  // descending: img39 ... img0
    ASSERT_FALSE(Header()->SortAscending());
    const FileEntryArray& rows = m_dlg.Entries();
    const RowMarks marks = List()->Marks();
    ASSERT_EQ(marks.selected.size(), 2u);
    EXPECT_EQ(rows[marks.selected[0]].szPath, m_dir.Path("img5.bmp"));
    EXPECT_EQ(rows[marks.selected[1]].szPath, m_dir.Path("img2.bmp"));
    ASSERT_TRUE(marks.focus);
    EXPECT_EQ(rows[*marks.focus].szPath, m_dir.Path("img2.bmp"));
    const QRect focusRow = List()->visualRect(List()->model()->index(static_cast<int>(*marks.focus), 0));
    EXPECT_TRUE(List()->viewport()->rect().intersects(focusRow));
    EXPECT_GT(List()->verticalScrollBar()->value(), 0);
}

// The selection follows its files by path: a file listed twice and selected once comes back
// selected twice.
TEST_F(DlgMainTest, SortSelectsEveryRowOfASelectedFile)
{
    const std::string folder = m_dir.Path("twice");
    std::filesystem::create_directory(folder);
    Image("twice/a.bmp");
    const std::string second = Image("twice/b.bmp");
    m_dlg.AddPaths({folder, second});
    ASSERT_EQ(Names(), (std::vector<std::string>{"a.bmp", "b.bmp", "b.bmp"}));
    List()->SetMarks({{1}, 1}, CWndListCtrl::Scroll::Keep);
    ClickHeader(kName);  // descending
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.bmp", "b.bmp", "a.bmp"}));
    EXPECT_EQ(List()->Marks(), (RowMarks{{0, 1}, 0}));
}

TEST_F(DlgMainTest, PreviewFollowsASingleSelectionAndTheCheckBox)
{
    m_dlg.AddPaths({Image("a.bmp", 16, "xc:red"), Image("b.bmp", 16, "xc:blue")});
    EXPECT_EQ(PreviewCentre(), kRed) << "row 0 selected on adding";
    ClickRow(1, Qt::ControlModifier);
    EXPECT_EQ(List()->Marks().selected.size(), 2u);
    EXPECT_EQ(PreviewCentre(), kRed) << "a second row keeps the first picture";
    ClickRow(0, Qt::ControlModifier);
    EXPECT_EQ(PreviewCentre(), QColor(0, 0, 255)) << "one row left";
    ClickRow(1, Qt::ControlModifier);
    EXPECT_TRUE(List()->Marks().selected.empty());
    EXPECT_EQ(PreviewCentre(), kGray);

    ClickRow(0);
    EXPECT_EQ(PreviewCentre(), kRed);
    auto* preview = DlgItem<QCheckBox>(&m_dlg, IDC_PREVIEW_CHECK);
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(6, preview->height() / 2));
    ASSERT_FALSE(preview->isChecked());
    EXPECT_EQ(PreviewCentre(), kGray);
    ClickRow(1);
    EXPECT_EQ(PreviewCentre(), kGray) << "nothing is shown while Preview is off";
}

// When the selection changes while the picture of row 0 is being made, that picture never shows:
// the pane follows the selection as it is when the picture comes. The changes are made directly,
// without events, so that they surely come first.
TEST_F(DlgMainTest, PreviewOfAnEarlierSelectionNeverShows)
{
    auto* preview = DlgItem<QCheckBox>(&m_dlg, IDC_PREVIEW_CHECK);
    struct Case {
        const char* meanwhile;
        std::function<void()> change;
        QColor centre;
    };
    const Case cases[] = {
        {"another row", [&] { List()->SetMarks({{1}, 1}, CWndListCtrl::Scroll::Keep); }, QColor(0, 0, 255)},
        {"a second row too", [&] { List()->SetMarks({{0, 1}, 1}, CWndListCtrl::Scroll::Keep); }, kGray},
        {"Clear", [&] { Button(IDC_CLEAR)->click(); }, kGray},
        {"Preview off", [&] { preview->click(); }, kGray},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        Button(IDC_CLEAR)->click();
        const std::string n = std::to_string(round++);
        m_dlg.AddPaths({Image("a" + n + ".bmp", 16, "xc:red"), Image("b" + n + ".bmp", 16, "xc:blue")});
        ASSERT_TRUE(Pane()->IsDecoding());
        c.change();
        int redShots = 0;
        SettlePreview([&] { redShots += PreviewCentreNow() == kRed; });
        EXPECT_EQ(redShots, 0);
        EXPECT_EQ(PreviewCentreNow(), c.centre);
    }
}

// A file that brings its decoder down costs only itself: its probe while loading refuses just
// that file, and its preview leaves the pane empty; the window goes on listing and showing the
// others.
TEST_F(DlgMainTest, FileCrashingItsDecoderCostsOnlyItself)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    if (DecoderPool::InProcessChosen())
        GTEST_SKIP() << "decoding runs in this process (KESTROVA_DECODE=in-process): a crash would end the test";
    const std::string red = Image("red.bmp", 16, "xc:red");
    const std::string bad = Image("bad.bmp", 16, "xc:blue");
    const std::string lime = Image("lime.bmp", 16, "xc:lime");
    // Workers start on their first request, under the environment of that moment; the pool is
    // renewed, once the pane's pictures have come, so that the hook reaches exactly the workers meant.
    const auto freshWorkers = [this] {
        SettlePreview();
        DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{}));
    };
    {
        const WorkerHooks hooks("crash:bad.bmp");
        freshWorkers();
        m_dlg.AddPaths({red, bad, lime});
        EXPECT_EQ(Names(), (std::vector<std::string>{"lime.bmp", "red.bmp"}));
    }
    freshWorkers();
    m_dlg.AddPaths({bad});
    ASSERT_EQ(Names(), (std::vector<std::string>{"bad.bmp", "lime.bmp", "red.bmp"}));
    {
        const WorkerHooks hooks("crash:bad.bmp");
        freshWorkers();
        ClickRow(0);
        int blueShots = 0;
        SettlePreview([&] { blueShots += PreviewCentreNow() == QColor(0, 0, 255); });
        EXPECT_EQ(blueShots, 0);
        EXPECT_EQ(PreviewCentreNow(), kGray);
        ClickRow(2);
        EXPECT_EQ(PreviewCentre(), kRed);
        EXPECT_TRUE(m_dlg.isVisible());
    }
    freshWorkers();
}

// Dropping a folder and a file inside it adds that file twice: only rows already listed count as
// duplicates. A drop is taken as a copy even where the source proposes a move (Shift held), so a
// source that deletes what was moved keeps the user's files; one that offers only a move is refused.
TEST_F(DlgMainTest, DroppedFoldersAndFilesAreLoadedAsCopies)
{
    const std::string folder = m_dir.Path("drop");
    std::filesystem::create_directory(folder);
    const std::string inside = folder + "/inside.bmp";
    ASSERT_TRUE(WriteTestImage(inside, 8, 8, "xc:red"));
    ASSERT_TRUE(WriteTestImage(folder + "/other.bmp", 8, 8, "xc:red"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder)),
                  QUrl::fromLocalFile(QString::fromStdString(inside)),
                  QUrl(QStringLiteral("https://example.com/remote.bmp"))});
    const QPoint at(300, 120);
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(&m_dlg, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at, copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&m_dlg, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&m_dlg, &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_dlg.Entries().Count() == 3; }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"inside.bmp", "inside.bmp", "other.bmp"}));

    QDragEnterEvent moveOnly(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&m_dlg, &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    QDropEvent movedDrop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&m_dlg, &movedDrop);
    EXPECT_FALSE(movedDrop.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&m_dlg, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// Closing the window while the pane waits for a picture neither hangs nor crashes: the window goes
// once the decode under way has ended, and what it brings goes nowhere.
TEST(DlgMainCloseTest, ClosingWhileAPictureIsMade)
{
    const FreshSettings settings;
    const TempDir dir;
    ASSERT_TRUE(WriteFlatJpeg(dir.Path("huge.jpg"), 12000, 9000));
    auto dlg = std::make_unique<CDlgMain>();
    dlg->show();
    dlg->AddPaths({dir.Path("huge.jpg")});
    ASSERT_TRUE(qobject_cast<CWndImgPreview*>(DlgItem(dlg.get(), IDC_PREVIEW))->IsDecoding());
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    dlg.reset();
    QCoreApplication::processEvents();
}

// As "kestrova FILE|FOLDER..." starts: the paths wait for the event loop, then load as a drop
// does, relative ones against the current folder and non-images left out silently.
TEST(DlgMainStartTest, PathsFromTheCommandLineLoadOnceTheEventLoopRuns)
{
    const FreshSettings settings;
    const TempDir dir;
    std::filesystem::create_directory(dir.Path("folder"));
    for (const char* name : {"here.bmp", "folder/b.bmp", "folder/a.bmp"})
        ASSERT_TRUE(WriteTestImage(dir.Path(name), 8, 8, "xc:red"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("notes.txt"), "not a picture"));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());

    CDlgMain dlg;
    dlg.OpenPaths({"here.bmp", dir.Path("folder"), "notes.txt", dir.Path("missing.bmp")});
    std::filesystem::current_path(previous);
    EXPECT_EQ(dlg.Entries().Count(), 0u);
    dlg.show();
    QCoreApplication::sendPostedEvents();
    std::vector<std::string> paths;
    for (const FileEntry& row : dlg.Entries())
        paths.push_back(row.szPath);
    EXPECT_EQ(paths, (std::vector<std::string>{dir.Path("folder/a.bmp"), dir.Path("folder/b.bmp"), dir.Path("here.bmp")}));
}

TEST_F(DlgMainTest, AddFilesOffersTheImageFilterAndLoadsTheChosenFiles)
{
    const std::string first = Image("one.bmp");
    const std::string second = Image("two.webp");
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            EXPECT_TRUE(dialog->selectedNameFilter().startsWith(QStringLiteral("All Supported files (*.bmp *.gif")));
            EXPECT_TRUE(dialog->nameFilters().contains(QStringLiteral("HEIC (*.heic *.heif)")));
            EXPECT_TRUE(dialog->nameFilters().contains(QStringLiteral("WEBP (*.webp)")));
            dialog->setDirectory(QString::fromStdString(m_dir.Path()));
            dialog->selectFile(QStringLiteral("\"one.bmp\" \"two.webp\""));
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        ADD_FAILURE() << "no file dialog is showing";
    });
    Click(IDC_ADD_FILES);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.bmp", "two.webp"}));
}

}  // namespace
