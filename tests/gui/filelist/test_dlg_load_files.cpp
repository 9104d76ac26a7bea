/*
 * Runs the loading dialog on real files in a temporary folder and checks which rows reach the
 * caller's list. Each run gets its paths and a row array through SetLists and starts with exec()
 * or show(). Tests that interfere with a run hook the progress bar's valueChanged signal and act
 * at value 1, before the last file's position. A completed run appends behind the rows already
 * there; a closed or destroyed one leaves the array as it was.
 */
#include "gui/filelist/dlg_load_files.h"

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include "support/file_tree.h"
#include "gui/filelist/dlg_load_files_ids.h"
#include "gui/platform/dialog_builder.h"
#include "support/temp_dir.h"

namespace {

FileEntry RowFor(const std::string& path)
{
    FileEntry row;
    row.szPath = path;
    return row;
}

using Paths = std::vector<std::string>;

class DlgLoadFilesTest : public ::testing::Test {
protected:
    // Existing rows stand first in the list and must stay untouched by every run.
    void SetUp() override { entries.Add(RowFor("/listed/before.png")); }

    Paths Images(int count)
    {
        // Numbering starts at img0.png in every call, so a second call in the same test writes
        // over the files of the first.
        Paths paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.Path("img" + std::to_string(i) + ".png"));
            EXPECT_TRUE(WriteImageAs(paths.back()));
        }
        return paths;
    }

    QProgressBar* Bar() const { return DlgItem<QProgressBar>(&dialog, IDC_LOAD_PROGRESS); }

    // Members are destroyed in reverse order: the dialog goes first, while the row array and the
    // folder still exist.
    TempDir dir;
    FileEntryArray entries;
    CDlgLoadFiles dialog;
};

TEST_F(DlgLoadFilesTest, RangeFollowsTheFileCountAndRowsAreAppended)
{
    // Three files give the range 0 to 2, ending at the last file's index; a single file leaves 0
    // to 100 with the bar at 0.
    const struct {
        int files;
        int maximum;
        int position;
    } cases[] = {{1, 100, 0}, {3, 2, 2}};
    for (const auto& c : cases) {
        CDlgLoadFiles run;
        // A fresh copy for each case, so that every run starts from the one seeded row and must
        // end with 1 + files.
        FileEntryArray rows = entries;
        const Paths paths = Images(c.files);
        run.SetLists(&paths, &rows);
        run.exec();
        EXPECT_EQ(run.windowTitle(), QStringLiteral("Loading..."));
        const auto* bar = DlgItem<QProgressBar>(&run, IDC_LOAD_PROGRESS);
        EXPECT_EQ(bar->minimum(), 0) << c.files;
        EXPECT_EQ(bar->maximum(), c.maximum) << c.files;
        EXPECT_EQ(bar->value(), c.position) << c.files;
        EXPECT_EQ(DlgItem<QLabel>(&run, IDC_LOAD_PATH)->text(), QString::fromStdString(paths.back()));
        EXPECT_EQ(DlgItem<QLabel>(&run, IDC_LOAD_COUNT)->text(), QString());
        ASSERT_EQ(rows.Count(), 1u + c.files);
        EXPECT_EQ(rows[0].szPath, "/listed/before.png");
        for (int i = 0; i < c.files; ++i)
            EXPECT_EQ(rows[1 + i].szPath, paths[i]);
    }
}

TEST_F(DlgLoadFilesTest, EnterAndEscapeDoNotEndTheRun)
{
    const Paths paths = Images(3);
    dialog.SetLists(&paths, &entries);
    // Starts as false, so the test also fails if the bar never reaches 1 and the keys are never
    // sent.
    bool stillOpen = false;
    QObject::connect(Bar(), &QProgressBar::valueChanged, &dialog, [&](int value) {
        if (value != 1)
            return;
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        stillOpen = dialog.isVisible();
    });
    dialog.exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(entries.Count(), 4u);
}

TEST_F(DlgLoadFilesTest, ClosingDuringTheRunStopsItAndDeliversNothing)
{
    const Paths paths = Images(4);
    dialog.SetLists(&paths, &entries);
    bool openAfterClose = false;
    QObject::connect(Bar(), &QProgressBar::valueChanged, &dialog, [&](int value) {
        if (value != 1)
            return;
        dialog.close();
        // The dialog waits for the worker's report before it goes.
        openAfterClose = dialog.isVisible();
    });
    dialog.exec();
    EXPECT_TRUE(openAfterClose);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(entries.Count(), 1u);
    EXPECT_EQ(entries[0].szPath, "/listed/before.png");
}

TEST_F(DlgLoadFilesTest, BatchWhereEveryProbeFailsAddsNothingAndCloses)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("a.png"), "text"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("b.gif"), ""));
    // Three ways to fail: text under an image name, an empty file, and notes.txt, which is never
    // created.
    const Paths paths{dir.Path("a.png"), dir.Path("b.gif"), dir.Path("notes.txt")};
    dialog.SetLists(&paths, &entries);
    dialog.exec();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(entries.Count(), 1u);
}

// Destroyed at once, and destroyed in the middle of the run (the worker reading or waiting for
// the dialog to show a file): either way the worker is stopped and joined without hanging, and
// nothing is delivered.
TEST_F(DlgLoadFilesTest, DestroyedDuringTheRunStopsTheWorkerFirst)
{
    const Paths paths = Images(3);
    auto early = std::make_unique<CDlgLoadFiles>();
    early->SetLists(&paths, &entries);
    // show() returns at once where exec() would block, so the dialog can be destroyed from here
    // without its own event loop still running.
    early->show();
    early.reset();
    EXPECT_EQ(entries.Count(), 1u);

    auto during = std::make_unique<CDlgLoadFiles>();
    during->SetLists(&paths, &entries);
    QObject::connect(DlgItem<QProgressBar>(during.get(), IDC_LOAD_PROGRESS), &QProgressBar::valueChanged, during.get(),
                     [&](int value) {
                         // Not inside the bar's own signal: the bar goes with the dialog.
                         if (value == 1)
                             QMetaObject::invokeMethod(
                                 qApp, [&] { during.reset(); }, Qt::QueuedConnection);
                     });
    during->show();
    // Ends once the queued call has emptied `during`, which needs the bar to pass through 1; three
    // files take it up to 2.
    while (during)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(entries.Count(), 1u);
}

}  // namespace
