/*
 * Drives the settings save and load dialogs and the multi-file picker through real QFileDialog
 * widgets, with no user present. A test that opens a dialog queues its answer on the event loop
 * first, then makes the call that blocks in the modal loop, where the answer runs. Message boxes
 * are replaced for the length of a test by a hook that records them, so outcomes are judged by
 * that list, the return values, the files in the temporary folder and the store's current record.
 */
#include "gui/settings/settings_file_dialogs.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/platform/message_box.h"
#include "core/resources/string_table.h"
#include "core/settings/options_block.h"
#include "support/planted_link.h"
#include "support/sample_store_test.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

// One message box as the hook received it; the buttons asked for are not kept.
struct ShownMessage {
    QString text;
    MbIcon icon;
};

// Answers the file dialog that the code under test is about to run, from inside its modal loop.
void AnswerNextFileDialog(std::function<void(QFileDialog&)> answer)
{
    // A zero timer fires only once an event loop runs, so it has to be queued before the call that
    // opens the dialog. It is single shot: each dialog needs its own. The answer is captured by
    // copy because this function has returned by the time it is used.
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // topLevelWidgets() lists hidden widgets too, so visibility picks out the dialog that
            // is being run.
            if (dialog && dialog->isVisible()) {
                answer(*dialog);
                return;
            }
        }
        ADD_FAILURE() << "no file dialog is showing";
    });
}

// QFileDialog keeps accept() protected; through QDialog it still runs its own checks.
void Confirm(QFileDialog& dialog)
{
    static_cast<QDialog&>(dialog).accept();
}

// For an open dialog the file must already exist: QFileDialog does not accept a missing one, and
// the modal loop would go on.
void ChooseFile(QFileDialog& dialog, const std::string& path)
{
    dialog.selectFile(QString::fromStdString(path));
    Confirm(dialog);
}

class SettingsFileDialogsTest : public SampleStoreTest {
protected:
    void SetUp() override
    {
        SampleStoreTest::SetUp();
        // Returning Ok at once keeps a failure message from blocking the test in a modal box.
        SetMessageBoxHook([this](const QString& text, MbIcon icon, MbButtons) {
            m_messages.push_back({text, icon});
            return MbResult::Ok;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does.
        SetMessageBoxHook({});
        SampleStoreTest::TearDown();
    }

    std::vector<ShownMessage> m_messages;
};

TEST_F(SettingsFileDialogsTest, SaveSettingAsksForANameAndAddsTheExtension)
{
    // The name is chosen without an extension; the file is then expected at set.opf.
    AnswerNextFileDialog([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("OPF File (*.opf)")});
        ChooseFile(dialog, m_dir.Path("set"));
    });
    SaveSettingWithDialog(nullptr, m_store);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("set.opf")), StringBytesOf(AsStored(Current())));
    EXPECT_TRUE(m_messages.empty());

    // An extension in capitals counts as present: SET.OPF is written under that name, and no
    // SET.OPF.opf appears.
    EXPECT_TRUE(SaveSettingToPath(nullptr, m_store, m_dir.Path("SET.OPF")));
    EXPECT_EQ(ReadFileBytes(m_dir.Path("SET.OPF")).size(), 5036u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_dir.Path("SET.OPF.opf"))));
}

TEST_F(SettingsFileDialogsTest, SaveFailureShowsMessage117WithThePathSaved)
{
    // A folder that is not there, and a named pipe, which is never written over. The message
    // stands on the first line as it always has; why follows on the second.
    ASSERT_EQ(mkfifo(m_dir.Path("pipe.opf").c_str(), 0600), 0);
    // The chosen names lack the extension, while the message must name the path really tried:
    // "pipe" becomes pipe.opf, which is the named pipe made above.
    const struct {
        std::string chosen;
        QString why;
    } cases[] = {{m_dir.Path("missing/set"), QStringLiteral("No such file or directory")},
                 {m_dir.Path("pipe"), QStringLiteral("not a regular file")}};
    for (const auto& [chosen, why] : cases) {
        SCOPED_TRACE(chosen);
        // The list lasts for the whole test, so it is emptied for the count of one to hold in each
        // round.
        m_messages.clear();
        EXPECT_FALSE(SaveSettingToPath(nullptr, m_store, chosen));
        ASSERT_EQ(m_messages.size(), 1u);
        const QStringList lines = m_messages[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << m_messages[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Can NOT save the file \"%1.opf\".").arg(QString::fromStdString(chosen)));
        EXPECT_EQ(lines[1], why);
        EXPECT_EQ(m_messages[0].icon, MbIcon::Error);
    }
    // The pipe must still be a pipe, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(m_dir.Path("pipe.opf")));
}

TEST_F(SettingsFileDialogsTest, LoadSettingReadsTheChosenFile)
{
    const ProjectConfig fromFile = SampleRecord("from file", 77);
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("in.opf"), StringBytesOf(fromFile)));
    AnswerNextFileDialog([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("OPF File (*.opf)")});
        ChooseFile(dialog, m_dir.Path("in.opf"));
    });
    EXPECT_TRUE(LoadSettingWithDialog(nullptr, m_store));
    // Comparing bytes covers the whole record, not just the two values given to SampleRecord.
    EXPECT_EQ(BytesOf(Current()), BytesOf(fromFile));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SettingsFileDialogsTest, LoadFailureShowsMessage118AndKeepsTheRecord)
{
    // A file that is no settings file, and one whose options block was damaged after it was saved.
    OutputOptions strip;
    strip.metadata = MetadataPolicy::Remove;
    std::string damaged = StringBytesOf(SampleRecord("from file", 77)) + EncodeOptionsBlock(strip);
    // Losing the last byte harms only the options block; the record in front of it is still whole.
    // The load must refuse the file all the same, not take the record without its options.
    damaged.pop_back();
    const struct {
        std::string content;
        QString why;
    } cases[] = {{"not a settings file", QStringLiteral("not a settings file")},
                 {damaged, QStringLiteral("its output options block is damaged")}};
    const ProjectConfig before = Current();
    for (const auto& [content, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        m_messages.clear();
        const std::string path = m_dir.Path("in.opf");
        ASSERT_TRUE(WriteFileBytes(path, content));
        EXPECT_FALSE(LoadSettingFromPath(nullptr, m_store, path));
        EXPECT_EQ(BytesOf(Current()), BytesOf(before));
        EXPECT_EQ(*m_store.GetCurrentOptions(), OutputOptions{});
        ASSERT_EQ(m_messages.size(), 1u);
        const QStringList lines = m_messages[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << m_messages[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Can NOT load the file \"%1\".").arg(QString::fromStdString(path)));
        EXPECT_EQ(lines[1], why);
        EXPECT_EQ(m_messages[0].icon, MbIcon::Error);
    }
}

TEST_F(SettingsFileDialogsTest, SaveSettingNamesALinkPlantedInASharedFolder)
{
    const std::string victim = m_dir.Path("precious.txt");
    ASSERT_TRUE(WriteFileBytes(victim, "the victim's own words"));
    ASSERT_TRUE(MakeSharedFolder(m_dir.Path("shared"), geteuid()));
    const std::string link = m_dir.Path("shared/web.opf");
    // Making a link that belongs to another user takes root, so without it the test is skipped,
    // not failed.
    if (!MakeLinkOf(kOtherUser, victim, link))
        GTEST_SKIP() << kNeedsRoot;
    EXPECT_FALSE(SaveSettingToPath(nullptr, m_store, link));
    ASSERT_EQ(m_messages.size(), 1u);
    // A single arg() fills both %1 places, as the path stands on each of the two lines.
    EXPECT_EQ(m_messages[0].text, QStringLiteral("Can NOT save the file \"%1\".\n%1 is a link another user made in a "
                                                 "shared folder; it is not followed")
                                      .arg(QString::fromStdString(link)));
    // Had the link been followed, the save would have overwritten this file.
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own words");
}

TEST_F(SettingsFileDialogsTest, CancelledDialogsDoNothing)
{
    const ProjectConfig before = Current();
    AnswerNextFileDialog([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(LoadSettingWithDialog(nullptr, m_store));
    // The first answer was used up by the load dialog, so the save dialog gets one of its own.
    AnswerNextFileDialog([](QFileDialog& dialog) { dialog.reject(); });
    SaveSettingWithDialog(nullptr, m_store);
    EXPECT_EQ(BytesOf(Current()), BytesOf(before));
    EXPECT_TRUE(m_messages.empty());
    // The empty folder is what shows that the cancelled save wrote nothing there.
    EXPECT_TRUE(QDir(QString::fromStdString(m_dir.Path())).isEmpty());
}

TEST_F(SettingsFileDialogsTest, PromptForFilesAppendsEveryChosenFile)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("a.png"), "a"));
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("b.png"), "b"));
    // An entry already in the list shows that the chosen files are added behind it and do not
    // replace it.
    std::vector<std::string> paths{"/earlier/entry.jpg"};
    AnswerNextFileDialog([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.nameFilters().size(), 22);
        EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().front());
        // The names selected next are relative, so the folder they are looked up in has to be set
        // first.
        dialog.setDirectory(QString::fromStdString(m_dir.Path()));
        // Several files are given to the dialog's name field as quoted names with a space between
        // them.
        dialog.selectFile(QStringLiteral("\"a.png\" \"b.png\""));
        Confirm(dialog);
    });
    ASSERT_TRUE(PromptForFiles(nullptr, paths, FilePrompt::OpenMany, LoadString(IDS_OPEN_FILTER)));
    EXPECT_EQ(paths, (std::vector<std::string>{"/earlier/entry.jpg", m_dir.Path("a.png"), m_dir.Path("b.png")}));
}

}  // namespace
