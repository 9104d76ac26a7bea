// Adding files: what a load leaves out is named with why in a window of its own, the empty list
// says where files come from, and a folder can be added from the window.
#include "gui/main/dlg_main.h"

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "gui/filelist/dlg_not_added.h"
#include "gui/filelist/dlg_not_added_ids.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "support/main_dialog_test.h"
#include "support/test_images.h"

namespace {

class DlgMainAddingTest : public MainDialogTest {
protected:
    CDlgNotAdded* NotAdded() const { return m_dlg->findChild<CDlgNotAdded*>(); }
    QString ListText(CDlgNotAdded* dialog) const { return DlgItem<QTextEdit>(dialog, IDC_NOT_ADDED_LIST)->toPlainText(); }

    // A folder with one picture and two files that are none, and beside it two given files that
    // cannot be added.
    void MakeDrop()
    {
        std::filesystem::create_directory(m_dir.Path("drop"));
        ASSERT_TRUE(WriteTestImage(m_dir.Path("drop/a.png"), 8, 8));
        ASSERT_TRUE(WriteFileBytes(m_dir.Path("drop/notes.txt"), "text"));
        ASSERT_TRUE(WriteFileBytes(m_dir.Path("drop/broken.png"), "not an image"));
        ASSERT_TRUE(WriteFileBytes(m_dir.Path("x.txt"), "text"));
    }
};

TEST_F(DlgMainAddingTest, FilesLeftOutAreNamedWithWhyAndFolderContentsCounted)
{
    MakeDrop();
    m_dlg->AddPaths({m_dir.Path("drop"), m_dir.Path("x.txt"), m_dir.Path("missing.png")});
    ASSERT_EQ(m_dlg->Entries().Count(), 1u);
    CDlgNotAdded* dialog = NotAdded();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal()) << "the window stays usable beside it";
    EXPECT_EQ(DlgItem<QLabel>(dialog, IDC_NOT_ADDED_HEADING)->text(), "These files were not added:");
    // The given files, each with its reason; the folder's two only as a count.
    EXPECT_EQ(ListText(dialog), QString::fromStdString(m_dir.Path("x.txt") + ": not a supported image type\n" +
                                                       m_dir.Path("missing.png") + ": no such file"));
    auto* count = DlgItem<QLabel>(dialog, IDC_NOT_ADDED_FOLDER_COUNT);
    auto* show = DlgItem<QPushButton>(dialog, IDC_NOT_ADDED_SHOW_FOLDER_FILES);
    EXPECT_EQ(count->text(), "2 files inside the folders were not added.");
    EXPECT_TRUE(count->isVisible());

    QTest::mouseClick(show, Qt::LeftButton);
    const QStringList lines = ListText(dialog).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QString::fromStdString(m_dir.Path("drop/notes.txt") + ": not a supported image type"));
    EXPECT_TRUE(lines[3].startsWith(QString::fromStdString(m_dir.Path("drop/broken.png") + ": "))) << lines[3].toStdString();
    EXPECT_GT(lines[3].size(), QString::fromStdString(m_dir.Path("drop/broken.png") + ": ").size());
    EXPECT_FALSE(show->isEnabled());

    QTest::mouseClick(DlgItem<QPushButton>(dialog, IDC_NOT_ADDED_COPY), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ListText(dialog) + u'\n');
}

// Reachable and closable by keyboard: Tab goes through the list and the buttons, Escape closes.
TEST_F(DlgMainAddingTest, TheDialogIsWorkedByKeyboard)
{
    MakeDrop();
    m_dlg->AddPaths({m_dir.Path("drop"), m_dir.Path("x.txt")});
    const QPointer<CDlgNotAdded> dialog = NotAdded();
    ASSERT_TRUE(dialog);
    const QWidget* chain[] = {DlgItem(dialog, IDC_NOT_ADDED_LIST), DlgItem(dialog, IDC_NOT_ADDED_SHOW_FOLDER_FILES), DlgItem(dialog, IDC_NOT_ADDED_COPY), DlgItem(dialog, kOkButtonId)};
    QWidget* at = DlgItem(dialog, IDC_NOT_ADDED_LIST);
    for (const QWidget* expected : chain) {
        EXPECT_EQ(at, expected);
        at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus))
            at = at->nextInFocusChain();
    }
    EXPECT_TRUE(DlgItem<QPushButton>(dialog, kOkButtonId)->isDefault());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog && dialog->isVisible());
}

// Only a load that left something out says so; a later one replaces what an earlier one said.
TEST_F(DlgMainAddingTest, OnlyTheLatestLoadIsExplained)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 8, 8));
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("x.txt"), "text"));
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("y.txt"), "text"));
    m_dlg->AddPaths({m_dir.Path("a.png")});
    EXPECT_EQ(NotAdded(), nullptr);
    m_dlg->AddPaths({m_dir.Path("x.txt")});
    const QPointer<CDlgNotAdded> first = NotAdded();
    ASSERT_TRUE(first);
    EXPECT_FALSE(DlgItem(first, IDC_NOT_ADDED_FOLDER_COUNT)->isVisible()) << "no folder, no count";
    m_dlg->AddPaths({m_dir.Path("y.txt")});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(NotAdded());
    EXPECT_EQ(ListText(NotAdded()), QString::fromStdString(m_dir.Path("y.txt") + ": not a supported image type"));
}

// The empty list shows how files come in; once it has a row it shows only rows.
TEST_F(DlgMainAddingTest, TheEmptyListSaysFilesAndFoldersCanBeDropped)
{
    auto* list = Item<CWndListCtrl>(IDC_LIST_FILES);
    const auto inkInMiddle = [list] {
        const QImage shot = list->viewport()->grab().toImage();
        int ink = 0;
        for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                ink += shot.pixelColor(x, y).lightness() < 150 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkInMiddle(), 50);
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 8, 8));
    m_dlg->AddPaths({m_dir.Path("a.png")});
    EXPECT_EQ(inkInMiddle(), 0);
    QTest::mouseClick(Item<QPushButton>(IDC_CLEAR), Qt::LeftButton);
    EXPECT_GT(inkInMiddle(), 50);
}

TEST_F(DlgMainAddingTest, AddFolderLoadsAChosenFolderWithAllItHolds)
{
    std::filesystem::create_directories(m_dir.Path("pics/sub"));
    ASSERT_TRUE(WriteTestImage(m_dir.Path("pics/a.png"), 8, 8));
    ASSERT_TRUE(WriteTestImage(m_dir.Path("pics/sub/b.png"), 8, 8));
    QString title;
    WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.setDirectory(QString::fromStdString(m_dir.Path("pics"))); },
                          [&](QFileDialog& dialog) { title = dialog.windowTitle(); });
    QTest::mouseClick(Item<QPushButton>(IDC_ADD_FOLDER), Qt::LeftButton);
    EXPECT_EQ(title, "Select a Folder of Images:");
    EXPECT_EQ(Item<QPushButton>(IDC_ADD_FOLDER)->text(), "Add Folder...");
    ASSERT_EQ(m_dlg->Entries().Count(), 2u);
    EXPECT_EQ(m_dlg->Entries()[0].szPath, m_dir.Path("pics/a.png"));
    EXPECT_EQ(m_dlg->Entries()[1].szPath, m_dir.Path("pics/sub/b.png"));
}

}  // namespace
