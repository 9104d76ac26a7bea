// The whole road through the main window: files in, options set through the controls, Convert with
// its questions and progress, the files out; then closing stores the settings, and the batch
// command given those settings writes the same pictures.
#include "gui/main/dlg_main.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/main/dlg_main_ids.h"
#include "gui/run/dlg_convert.h"
#include "gui/run/dlg_overwrite.h"
#include "gui/run/run_dialog_ids.h"
#include "core/run/overwrite_answer.h"
#include "core/imaging/imaging_bridge.h"
#include "gui/platform/dialog_builder.h"
#include "core/resources/string_table.h"
#include "core/settings/project_store.h"
#include "support/planted_link.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/dialog_driver.h"
#include "support/fresh_settings.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/store_test_support.h"

namespace {

class DlgMainConvertTest : public MainDialogTest {
protected:
    // Selecting everything first makes the typed text replace what the field held. Key events also
    // raise the signals of a user's edit, such as textEdited, which setText does not.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(DlgMainConvertTest, FromTheWindowToTheFilesAndTheStoredSettings)
{
    std::filesystem::create_directory(m_dir.Path("in"));
    const struct {
        const char* name;
        int width, height;
    } sources[] = {{"b.png", 40, 20}, {"a.jpg", 60, 30}, {"c.gif", 30, 30}};
    for (const auto& source : sources)
        ASSERT_TRUE(WriteTestImage(m_dir.Path("in/") + source.name, source.width, source.height));
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("in/notes.txt"), "not a picture"));
    m_dlg->AddPaths({m_dir.Path("in")});
    ASSERT_EQ(m_dlg->Entries().Count(), 3u);

    // PNG output into "out" beside the pictures, named IMG_05, IMG_06, ..., halved.
    auto* format = Item<QComboBox>(IDC_FORMAT);
    format->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(format, Qt::Key_Down);
    ASSERT_EQ(format->currentText(), "PNG Format (*.png)");
    TypeInto(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QStringLiteral("out"));
    QTest::mouseClick(Item<QCheckBox>(IDC_RENAME_CHECK), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Item<QCheckBox>(IDC_RENAME_CHECK)->isChecked());
    TypeInto(Item<QComboBox>(IDC_RENAME)->lineEdit(), QStringLiteral("IMG_##"));
    TypeInto(Item<QLineEdit>(IDC_SEQUENCE), QStringLiteral("5"));
    QTest::mouseClick(Item<QRadioButton>(IDC_IN_PERCENT), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(Page("CDlgResizePercent")->isHidden());
    TypeInto(DlgItem<QLineEdit>(Page("CDlgResizePercent"), 1033), QStringLiteral("0.5"));

    const std::string out = m_dir.Path("in/out");
    {
        RunAnswerer answerer;
        m_messages.answers = {MbResult::Yes};
        Convert();
        EXPECT_EQ(answerer.questions, 0);
        EXPECT_EQ(answerer.succeeded, 3);
        EXPECT_EQ(answerer.failed, 0);
    }
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].buttons, MbButtons::YesNo);  // create "out"?
    // The list is in name order, and numbers follow it.
    const struct {
        const char* name;
        int width, height;
    } outputs[] = {{"IMG_05.png", 30, 15}, {"IMG_06.png", 20, 10}, {"IMG_07.png", 15, 15}};
    for (const auto& output : outputs) {
        const Picture picture = ReadPicture(out + "/" + output.name);
        EXPECT_EQ(picture.width, output.width) << output.name;
        EXPECT_EQ(picture.height, output.height) << output.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 3);
    EXPECT_EQ(Item<QComboBox>(IDC_OUTPUT_PATH)->currentText().toStdString(), out);
    EXPECT_EQ(Item<QComboBox>(IDC_RENAME)->itemText(0), "IMG_##");

    // Again: the outputs are there now, and asking is on.
    {
        RunAnswerer answerer;
        Convert();
        EXPECT_EQ(answerer.questions, 1);
        EXPECT_EQ(answerer.succeeded, 3);
    }
    EXPECT_EQ(m_messages.shown.size(), 1u);

    m_dlg->close();
    EXPECT_EQ(ProjectStore::Instance().GetCurrent(), nullptr);
    ProjectStore stored;
    stored.LoadFromRegistry();
    ProjectConfig record = *stored.GetCurrent();
    EXPECT_EQ(FieldText(record.outputFolder), out);
    EXPECT_EQ(FieldText(record.folderHistory[0]), out);
    EXPECT_EQ(FieldText(record.renamePattern), "IMG_##");
    EXPECT_EQ(FieldText(record.patternHistory[0]), "IMG_##");
    EXPECT_EQ(record.rename, 1);
    EXPECT_EQ(record.sequenceStart, 5);
    EXPECT_EQ(record.formatIndex, 5);
    EXPECT_EQ(FieldText(record.outputFormat.extension), "png");
    EXPECT_EQ(record.resizeMode, Percentage);
    EXPECT_EQ(record.scale, 0.5f);

    // The batch command with these settings, into a folder of its own, writes the same pictures.
    const std::string cliOut = m_dir.Path("cli");
    ASSERT_TRUE(SetFieldText(record.outputFolder, cliOut));
    const std::string settings = m_dir.Path("settings.opf");
    ASSERT_TRUE(WriteFileBytes(settings, std::string(reinterpret_cast<const char*>(&record), sizeof record)));
    QStringList arguments{"--settings", QString::fromStdString(settings), "--overwrite", "no", "--quiet"};
    for (const char* name : {"a.jpg", "b.png", "c.gif"})
        arguments << QString::fromStdString(m_dir.Path("in/") + name);
    QProcess batch;
    batch.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
    ASSERT_TRUE(batch.waitForFinished(-1));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    for (const auto& output : outputs) {
        const Picture fromWindow = ReadPicture(out + "/" + output.name);
        const Picture fromBatch = ReadPicture(cliOut + "/" + output.name);
        EXPECT_FALSE(fromWindow.rgba.empty()) << output.name;
        EXPECT_TRUE(fromBatch == fromWindow) << output.name;
    }
}

// A Convert that runs stores the session's settings at once: a crash or a killed session later
// loses nothing.
TEST_F(DlgMainConvertTest, ConvertStoresTheSettingsBeforeTheWindowCloses)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 40, 20));
    m_dlg->AddPaths({m_dir.Path("a.png")});
    TypeInto(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QString::fromStdString(m_dir.Path("out")));
    QTest::mouseClick(Item<QCheckBox>(IDC_RENAME_CHECK), Qt::LeftButton, {}, QPoint(5, 5));
    TypeInto(Item<QComboBox>(IDC_RENAME)->lineEdit(), QStringLiteral("kept_#"));
    {
        RunAnswerer answerer;
        m_messages.answers = {MbResult::Yes};
        Convert();
        EXPECT_EQ(answerer.succeeded, 1);
    }
    ProjectStore stored;
    stored.LoadFromRegistry();
    const ProjectConfig& record = *stored.GetCurrent();
    EXPECT_EQ(FieldText(record.outputFolder), m_dir.Path("out"));
    EXPECT_EQ(FieldText(record.folderHistory[0]), m_dir.Path("out"));
    EXPECT_EQ(record.rename, 1);
    EXPECT_EQ(FieldText(record.renamePattern), "kept_#");
    EXPECT_EQ(FieldText(record.patternHistory[0]), "kept_#");
}

// Message 154 about the store, with why on its second line.
QString StoreNotUsedText(const std::string& why)
{
    return LoadString(IDS_STORE_NOT_USED).replace(QStringLiteral("%s"), QString::fromStdString(StoreFilePath())) +
           u'\n' + QString::fromStdString(why);
}

// A store file that is a named pipe at start would block QSettings for good: the window starts
// with the defaults, and that session stores nothing, at Convert or at closing, even once the pipe
// has gone.
TEST(DlgMainRefusedStoreTest, WindowStartsWithDefaultsAndStoresNothing)
{
    const FreshSettings settings;
    const TempDir dir;
    const MessageLog messages;
    StoreFileAsPipe pipe;
    ASSERT_TRUE(pipe.made);
    CDlgMain dlg;
    dlg.show();
    EXPECT_TRUE(ProjectStore::Instance().Refused());
    QApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, StoreNotUsedText("not a regular file"));
    EXPECT_EQ(messages.shown[0].icon, MbIcon::Warning);

    ASSERT_TRUE(WriteTestImage(dir.Path("a.png"), 40, 20));
    std::filesystem::create_directory(dir.Path("out"));
    dlg.AddPaths({dir.Path("a.png")});
    auto* folder = DlgItem<QComboBox>(&dlg, IDC_OUTPUT_PATH)->lineEdit();
    folder->selectAll();
    QTest::keyClicks(folder, QString::fromStdString(dir.Path("out")));
    {
        RunAnswerer answerer;
        QTest::mouseClick(DlgItem<QPushButton>(&dlg, IDC_CONVERT), Qt::LeftButton);
        EXPECT_EQ(answerer.succeeded, 1);
    }
    EXPECT_TRUE(pipe.StillThere());

    pipe.Remove();
    dlg.close();
    EXPECT_FALSE(std::filesystem::exists(StoreFilePath()));
}

// The store's folder shared and sticky, its file a link another user planted: the window says so
// at start, naming the link, and closing it writes nothing through the link.
TEST(DlgMainRefusedStoreTest, WindowNamesAPlantedStoreLinkAndWritesNothingThroughIt)
{
    const FreshSettings settings;
    const TempDir dir;
    const MessageLog messages;
    const std::string folder = std::filesystem::path(StoreFilePath()).parent_path();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(MakeSharedFolder(folder, geteuid()));
    const std::string victim = dir.Path("precious.txt");
    ASSERT_TRUE(WriteFileBytes(victim, "the victim's own words"));
    if (!MakeLinkOf(kOtherUser, victim, StoreFilePath())) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << kNeedsRoot;
    }
    {
        CDlgMain dlg;
        dlg.show();
        QApplication::processEvents();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  StoreNotUsedText(StoreFilePath() + " is a link another user made in a shared folder; it is not followed"));
        dlg.close();
    }
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own words");
    EXPECT_TRUE(std::filesystem::is_symlink(StoreFilePath()));
    std::filesystem::remove_all(folder);
}

}  // namespace
