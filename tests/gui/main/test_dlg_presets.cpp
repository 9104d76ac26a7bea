// The Presets dialog and the window around it: presets saved, renamed and deleted there survive a
// restart, a preset used goes into the controls, and the batch command given the preset writes what
// the window writes with it.
#include "gui/main/dlg_presets.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "gui/main/dlg_presets_ids.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/store_test_support.h"
#include "support/test_images.h"

namespace {

// Keeps the order of the store, so comparing two results checks the order of the presets as well
// as their names.
std::vector<std::string> Names(const PresetStore& store)
{
    std::vector<std::string> names;
    for (const Preset& preset : store.Presets())
        names.push_back(preset.name);
    return names;
}

// Stands in for a restart: a new store that shares no memory with the dialog's and knows only what
// was saved.
PresetStore Reloaded()
{
    PresetStore store;
    store.Load();
    return store;
}

// Runs the dialog against a real store and real saved settings, which are cleared before and after
// each test so that presets cannot leak from one test to another. The dialog works on m_store
// itself, so tests can compare that store with a reloaded one.
class DlgPresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStoredSettings();
        m_store.Load();
    }
    void TearDown() override { ClearStoredSettings(); }

    void Click(int id) const { QTest::mouseClick(DlgItem<QPushButton>(m_dlg.get(), id), Qt::LeftButton); }
    // Selects the old name first, so that the typed one replaces it instead of being added to it.
    void Type(const QString& name) const
    {
        auto* edit = DlgItem<QLineEdit>(m_dlg.get(), IDC_PRESETS_NAME);
        edit->selectAll();
        QTest::keyClicks(edit, name);
    }
    QListWidget* List() const { return m_dlg->findChild<QListWidget*>(); }

    // The choices that Save stores. Both the record and the options get a value to look for after
    // reloading, and 0.25 is exact in binary, so it can be compared for equality.
    static Preset Current()
    {
        ProjectConfig record = DefaultProjectConfig();
        record.resizeMode = Percentage;
        record.scale = 0.25f;
        OutputOptions options;
        options.sharpen = Sharpen::Light;
        return PresetOf({}, record, options);
    }

    PresetStore m_store;
    MessageLog m_messages;
    // Needs m_store, so it is declared after it and destroyed before it. Member initialisers run
    // before SetUp, so the dialog already exists when the store is loaded.
    std::unique_ptr<CDlgPresets> m_dlg = std::make_unique<CDlgPresets>(m_store, Current());
};

TEST_F(DlgPresetsTest, SavedRenamedAndDeletedPresetsSurviveARestart)
{
    m_dlg->show();
    ASSERT_EQ(List()->count(), int(BuiltInPresets().size()));
    EXPECT_FALSE(DlgItem(m_dlg.get(), IDC_PRESETS_RENAME)->isEnabled());  // a built-in one is chosen
    EXPECT_FALSE(DlgItem(m_dlg.get(), IDC_PRESETS_DELETE)->isEnabled());

    // The blanks around the name must be dropped: it is looked up as "quarter" below.
    Type("  quarter ");
    Click(IDC_PRESETS_SAVE);
    Type("other");
    Click(IDC_PRESETS_SAVE);
    EXPECT_EQ(List()->currentItem()->text(), "other");
    EXPECT_TRUE(DlgItem(m_dlg.get(), IDC_PRESETS_DELETE)->isEnabled());
    // Read while the dialog is still open, which proves that each Save reaches the settings at
    // once. The variable must outlive the pointer that Find returns.
    const PresetStore reloaded = Reloaded();
    const Preset* quarter = reloaded.Find("quarter");
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->config.scale, 0.25f);
    EXPECT_EQ(quarter->options.sharpen, Sharpen::Light);

    // Saving under a taken name asks first; No keeps the preset.
    m_messages.answers = {MbResult::No};
    // The name field still holds "other" from the last save, so this is a second save under the
    // same name.
    Click(IDC_PRESETS_SAVE);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "Replace the preset \"other\" with the current choices?");

    // Two refused renames follow, one for a built-in name and one for a name already taken.
    // "other" stays the current preset through both, so the third rename applies to it.
    Type("web-2048");
    Click(IDC_PRESETS_RENAME);
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_EQ(m_messages.shown[1].text, "\"web-2048\" is the name of a built-in preset: give another name.");
    Type("quarter");
    Click(IDC_PRESETS_RENAME);
    EXPECT_EQ(m_messages.shown.back().text, "Another preset is named \"quarter\".");
    Type("renamed");
    Click(IDC_PRESETS_RENAME);
    // The saved presets follow the built-in ones in the order they were saved, so the last row is
    // "renamed" and the one before it is "quarter".
    List()->setCurrentRow(List()->count() - 2);  // quarter
    Click(IDC_PRESETS_DELETE);
    // Still three messages: the accepted rename and the deletion ask nothing.
    EXPECT_EQ(m_messages.shown.size(), 3u);

    std::vector<std::string> expected;
    for (const Preset& preset : BuiltInPresets())
        expected.push_back(preset.name);
    expected.push_back("renamed");
    // The saved settings and the dialog's own store must agree, so both are compared with the same
    // list.
    EXPECT_EQ(Names(Reloaded()), expected);
    EXPECT_EQ(Names(m_store), expected);
}

TEST_F(DlgPresetsTest, UseIsTheDefaultAndTheListIsReachedByKeyboard)
{
    m_dlg->show();
    // Qt reports a focus widget only for the active window, so without this the next check could
    // find none.
    QApplication::setActiveWindow(m_dlg.get());
    EXPECT_EQ(QApplication::focusWidget(), List());
    // One step down from the first row, hence index 1 below; Return then accepts the dialog
    // without a click on a button.
    QTest::keyClick(List(), Qt::Key_Down);
    QTest::keyClick(List(), Qt::Key_Return);
    ASSERT_TRUE(m_dlg->Chosen().has_value());
    EXPECT_EQ(m_dlg->Chosen()->name, BuiltInPresets()[1].name);
    EXPECT_EQ(m_dlg->result(), QDialog::Accepted);
}

class WindowPresetsTest : public MainDialogTest {};

TEST_F(WindowPresetsTest, APresetUsedInTheWindowWritesWhatTheCommandWritesWithIt)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 600, 400));
    m_dlg->AddPaths({m_dir.Path("a.png")});
    auto* folder = Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit();
    folder->selectAll();
    QTest::keyClicks(folder, QString::fromStdString(m_dir.Path("window")));

    // The thumbnail preset, third in the list, chosen by keyboard.
    WhenModalAppears<CDlgPresets>([](CDlgPresets& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::mouseClick(Item<QPushButton>(IDC_PRESETS), Qt::LeftButton);
    EXPECT_EQ(Item<QComboBox>(IDC_FORMAT)->currentText(), "JPEG Format (*.jpg)");
    EXPECT_TRUE(Item<QRadioButton>(IDC_IN_PIXELS)->isChecked());
    EXPECT_EQ(folder->text().toStdString(), m_dir.Path("window"));  // where outputs go stays
    // The box mode is checked in the stored options, as the checks above cover only controls of
    // the window.
    EXPECT_EQ(ProjectStore::Instance().GetCurrentOptions()->boxMode, BoxMode::Fill);
    {
        RunAnswerer answerer;
        m_messages.answers = {MbResult::Yes};  // make the folder
        Convert();
        EXPECT_EQ(answerer.succeeded, 1);
    }
    const Picture fromWindow = ReadPicture(m_dir.Path("window/a.jpg"));
    // A source of 600 by 400 scaled in proportion to a width of 320 would be 213 high. The square
    // proves that the preset's box mode reached the run, and not only its size.
    EXPECT_EQ(fromWindow.width, 320);
    EXPECT_EQ(fromWindow.height, 320);

    m_dlg->close();
    QProcess batch;
    // The command gets the preset by name and a folder of its own, so it depends on none of the
    // window's choices and leaves the first picture alone.
    batch.start(QStringLiteral(KESTROVA_BATCH_PATH),
                {"--preset", "thumbnail-320", "-o", QString::fromStdString(m_dir.Path("command")), "--quiet",
                 QString::fromStdString(m_dir.Path("a.png"))});
    // A value of -1 waits without a time limit.
    ASSERT_TRUE(batch.waitForFinished(-1));
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    // Compares the pictures as read back, not the bytes of the two files.
    EXPECT_TRUE(ReadPicture(m_dir.Path("command/a.jpg")) == fromWindow);
}

}  // namespace
