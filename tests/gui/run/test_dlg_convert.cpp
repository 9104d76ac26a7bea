#include "gui/run/dlg_convert.h"

#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/resources/string_table.h"
#include "core/imaging/imaging_bridge.h"
#include "core/run/run_job.h"
#include "gui/controls/shell_open.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/run/dlg_overwrite.h"
#include "gui/run/dlg_run_failures.h"
#include "gui/run/run_dialog_ids.h"
#include "core/run/overwrite_answer.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

// Catches what "Open Directory" hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // QDesktopServices calls the handler by its name through the meta-object, so the method has to
    // stay invokable and keep its QUrl parameter.
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
};

namespace {

// `id` has to belong to a label or a push button; labels are tried first, and the button lookup is
// used without a check.
QString Text(const QWidget& dialog, int id)
{
    if (auto* label = DlgItem<QLabel>(&dialog, id))
        return label->text();
    return DlgItem<QPushButton>(&dialog, id)->text();
}

// Runs `action` on the overwrite question as soon as it is up (it runs its own modal loop).
void WhenQuestionAppears(std::function<void(CDlgOverwrite&)> action)
{
    // Polls every 5 ms, as the question comes up at a moment the test cannot know; the question's
    // own loop delivers the timeouts. One call answers one question, so a run that asks twice
    // needs a second call.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* question = qobject_cast<CDlgOverwrite*>(QApplication::activeModalWidget())) {
            // Stopped before the action, which may run events or destroy the dialog and must not
            // be started again meanwhile. The timer is in the middle of its own signal here, so it
            // is deleted later, not at once.
            timer->stop();
            timer->deleteLater();
            action(*question);
        }
    });
    timer->start(5);
}

class DlgConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.Path("out"));
        record = DefaultProjectConfig();
        SetFieldText(record.outputFormat.extension, "png");
        SetFieldText(record.outputFolder, dir.Path("out"));
    }

    // Existing outputs hold the text "old", which no converted picture can equal, so reading an
    // output back tells whether it was overwritten. The sources are png like the output format, so
    // src0.png maps to out/src0.png.
    void AddSources(int n, bool outputsExist)
    {
        for (int i = 0; i < n; ++i) {
            const std::string name = "src" + std::to_string(i) + ".png";
            files.push_back(dir.Path(name));
            ASSERT_TRUE(WriteTestImage(files.back(), 40, 20));
            if (outputsExist) {
                ASSERT_TRUE(WriteFileBytes(dir.Path("out/" + name), "old"));
            }
        }
    }

    static void WaitUntilDone(const CDlgConvert& dialog)
    {
        // Sleeps between events, so it relies on the run's end reaching this thread as an event.
        // The dialog has to be started before this is called.
        while (!dialog.IsDone())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    TempDir dir;
    ProjectConfig record{};
    std::vector<std::string> files;
};

TEST_F(DlgConvertTest, OneFileShowsOneOfOneAndStaysOpenWithDone)
{
    AddSources(1, false);
    CDlgConvert dialog(PrepareJob(record, files));
    dialog.show();
    WaitUntilDone(dialog);

    EXPECT_EQ(Text(dialog, IDC_CONVERT_POSITION), "1/1");
    EXPECT_EQ(Text(dialog, IDC_CONVERT_PATH).toStdString(), dir.Path("out/src0.png"));
    EXPECT_EQ(Text(dialog, IDC_CONVERT_TOP_LINE), "");
    EXPECT_EQ(Text(dialog, IDC_CONVERT_TOTALS), "Succeeds:1, Fails:0");
    auto* progress = DlgItem<QProgressBar>(&dialog, IDC_CONVERT_PROGRESS);
    EXPECT_EQ(progress->maximum(), 1);
    EXPECT_EQ(progress->value(), 1);
    auto* button = DlgItem<QPushButton>(&dialog, IDC_CONVERT_CANCEL);
    EXPECT_EQ(button->text(), "Done");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<CDlgRunFailures*>(), nullptr) << "a run without failures lists nothing";

    // Enter and Esc, on the dialog and on the focused button, end nothing.
    for (QWidget* target : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(button)})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// NoToAll belongs to the run that got it: the next run still asks. Esc on the question is
// Cancel, the file is skipped and the run stops, and the progress dialog closes by itself.
TEST_F(DlgConvertTest, EscOnTheQuestionCancelsAndTheRunClosesItself)
{
    AddSources(2, true);
    {
        CDlgConvert earlier(PrepareJob(record, files));
        WhenQuestionAppears([](CDlgOverwrite& question) {
            QTest::mouseClick(DlgItem<QPushButton>(&question, OverwriteButtonId(OverwriteAnswer::NoToAll)), Qt::LeftButton);
        });
        earlier.show();
        WaitUntilDone(earlier);
        ASSERT_EQ(earlier.Failed(), 2);
    }
    CDlgConvert dialog(PrepareJob(record, files));
    QString askedPath;
    QString position;
    WhenQuestionAppears([&](CDlgOverwrite& question) {
        askedPath = Text(question, IDC_OVERWRITE_PATH);
        position = Text(dialog, IDC_CONVERT_POSITION);
        QTest::keyClick(&question, Qt::Key_Escape);
    });
    dialog.exec();

    EXPECT_EQ(askedPath.toStdString(), dir.Path("out/src0.png"));
    EXPECT_EQ(position, "1/2");
    EXPECT_EQ(dialog.Succeeded(), 0);
    EXPECT_EQ(dialog.Failed(), 1);
    EXPECT_EQ(ReadFileBytes(dir.Path("out/src1.png")), "old");
    EXPECT_FALSE(dialog.isVisible());
}

// Destroyed while its worker waits for an answer (as when the program ends then): the question
// goes with the dialog, the worker takes Cancel, keeps the file and stops, and the destruction
// does not hang on it.
TEST_F(DlgConvertTest, DestroyedMidQuestionCancelsAndJoinsTheWorker)
{
    AddSources(3, true);
    auto dialog = std::make_unique<CDlgConvert>(PrepareJob(record, files));
    bool questionGone = false;
    WhenQuestionAppears([&](CDlgOverwrite& question) {
        const QPointer<CDlgOverwrite> asked = &question;
        // Destroys the dialog from inside the question's modal loop. `question` may dangle from
        // here on, so its fate is read from the QPointer, which turns null when the object is
        // deleted.
        dialog.reset();
        questionGone = asked.isNull();
    });
    dialog->show();
    while (dialog)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(questionGone);
    for (const char* name : {"src0.png", "src1.png", "src2.png"})
        EXPECT_EQ(ReadFileBytes(dir.Path(std::string("out/") + name)), "old") << name;
}

// Cancel and the close box both wait for the file under way (held here by its question), then
// the run stops before the next file and the dialog closes by itself.
TEST_F(DlgConvertTest, CancelAndCloseStopBetweenFiles)
{
    for (const bool useCancel : {true, false}) {
        SCOPED_TRACE(useCancel ? "Cancel" : "close box");
        files.clear();
        AddSources(3, true);
        CDlgConvert dialog(PrepareJob(record, files));
        bool buttonEnabled = true;
        bool stayedOpen = false;
        WhenQuestionAppears([&](CDlgOverwrite& question) {
            auto* cancel = DlgItem<QPushButton>(&dialog, IDC_CONVERT_CANCEL);
            if (useCancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                dialog.close();
            buttonEnabled = cancel->isEnabled();
            stayedOpen = dialog.isVisible();
            QTest::mouseClick(DlgItem<QPushButton>(&question, OverwriteButtonId(OverwriteAnswer::Yes)), Qt::LeftButton);
        });
        dialog.exec();

        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(buttonEnabled, !useCancel);
        EXPECT_EQ(dialog.Succeeded(), 1);
        EXPECT_EQ(dialog.Failed(), 0);
        EXPECT_NE(ReadFileBytes(dir.Path("out/src0.png")), "old");
        EXPECT_EQ(ReadFileBytes(dir.Path("out/src1.png")), "old");
        EXPECT_EQ(ReadFileBytes(dir.Path("out/src2.png")), "old");
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(DlgConvertTest, OpenDirectoryOpensTheOutputFolderEvenWhenOutputsGoElsewhere)
{
    record.changeFolder = 0;
    SetFieldText(record.outputFormat.extension, "jpg");
    AddSources(1, false);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    CDlgConvert dialog(PrepareJob(record, files));
    dialog.show();
    WaitUntilDone(dialog);
    QTest::mouseClick(DlgItem<QPushButton>(&dialog, IDC_CONVERT_OPEN_DIRECTORY), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), dir.Path("out"));
    EXPECT_TRUE(dialog.isVisible());
}

// A file that cannot be read is listed after the run with the reason the run gave, over the
// progress dialog, which stays; Copy puts the list on the clipboard.
TEST_F(DlgConvertTest, FailedFilesAreListedWithTheirReasons)
{
    AddSources(1, false);
    files.insert(files.begin(), dir.Path("notes.png"));
    ASSERT_TRUE(WriteFileBytes(files.front(), "not a picture"));
    CDlgConvert dialog(PrepareJob(record, files));
    dialog.show();
    WaitUntilDone(dialog);
    ASSERT_EQ(dialog.Failed(), 1);

    const QPointer<CDlgRunFailures> failures = dialog.findChild<CDlgRunFailures*>();
    ASSERT_TRUE(failures);
    EXPECT_TRUE(failures->isVisible());
    const QString list = DlgItem<QTextEdit>(failures, IDC_FAILURES_LIST)->toPlainText();
    const QString prefix = QString::fromStdString(dir.Path("notes.png") + ": ");
    EXPECT_TRUE(list.startsWith(prefix)) << list.toStdString();
    EXPECT_GT(list.size(), prefix.size()) << "the reason follows the name";
    EXPECT_FALSE(list.contains(u'\n')) << "only the failed file is listed";

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(DlgItem<QPushButton>(failures, IDC_FAILURES_COPY), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), list + u'\n');
    QTest::mouseClick(DlgItem<QPushButton>(failures, 1), Qt::LeftButton);
    EXPECT_TRUE(!failures || !failures->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

// A run that went to its end with outputs kept by the answer lists them under their own heading,
// each with the file kept, though nothing failed; the counts stay as they were.
TEST_F(DlgConvertTest, KeptFilesAreListedUnderTheirOwnHeading)
{
    AddSources(2, true);
    CDlgConvert dialog(PrepareJob(record, files));
    WhenQuestionAppears([](CDlgOverwrite& question) {
        QTest::mouseClick(DlgItem<QPushButton>(&question, OverwriteButtonId(OverwriteAnswer::NoToAll)), Qt::LeftButton);
    });
    dialog.show();
    WaitUntilDone(dialog);
    EXPECT_EQ(dialog.Failed(), 2);

    const QPointer<CDlgRunFailures> failures = dialog.findChild<CDlgRunFailures*>();
    ASSERT_TRUE(failures);
    QStringList expected{LoadString(IDS_KEPT_FILES)};
    for (int i = 0; i < 2; ++i)
        expected.append(QString::fromStdString(files[i] + " (kept " + dir.Path("out/src" + std::to_string(i) + ".png") + ")"));
    EXPECT_EQ(DlgItem<QTextEdit>(failures, IDC_FAILURES_LIST)->toPlainText(), expected.join(u'\n'));
    EXPECT_TRUE(dialog.isVisible());
}

// A run stopped after a failure lists it too; the progress dialog closes once the list is closed.
TEST_F(DlgConvertTest, StoppedRunWithFailuresListsThemBeforeClosing)
{
    AddSources(2, true);
    files.insert(files.begin(), dir.Path("notes.png"));
    ASSERT_TRUE(WriteFileBytes(files.front(), "not a picture"));
    CDlgConvert dialog(PrepareJob(record, files));
    WhenQuestionAppears([](CDlgOverwrite& question) { QTest::keyClick(&question, Qt::Key_Escape); });
    dialog.show();
    WaitUntilDone(dialog);

    const QPointer<CDlgRunFailures> failures = dialog.findChild<CDlgRunFailures*>();
    ASSERT_TRUE(failures);
    EXPECT_TRUE(dialog.isVisible());
    const QString list = DlgItem<QTextEdit>(failures, IDC_FAILURES_LIST)->toPlainText();
    EXPECT_TRUE(list.startsWith(QString::fromStdString(dir.Path("notes.png") + ": "))) << list.toStdString();
    // A file kept by the answer is no failure: it is listed under its own heading, with what was kept.
    EXPECT_TRUE(list.endsWith(LoadString(IDS_KEPT_FILES) + u'\n' + QString::fromStdString(files[1]) + " (kept " +
                              QString::fromStdString(dir.Path("out/src0.png")) + ")"))
        << list.toStdString();
    QTest::keyClick(failures, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// With no file manager to start, the button says so, naming the folder.
TEST_F(DlgConvertTest, OpenDirectorySaysWhenNothingCanOpenTheFolder)
{
    AddSources(1, false);
    SetShellOpenHook([](const QUrl&) { return false; });
    QStringList shown;
    SetMessageBoxHook([&](const QString& text, MbIcon, MbButtons) {
        shown.append(text);
        return MbResult::Ok;
    });
    CDlgConvert dialog(PrepareJob(record, files));
    dialog.show();
    WaitUntilDone(dialog);
    QTest::mouseClick(DlgItem<QPushButton>(&dialog, IDC_CONVERT_OPEN_DIRECTORY), Qt::LeftButton);
    SetShellOpenHook({});
    SetMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QString::fromStdString(dir.Path("out")))) << shown[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DlgOverwrite, EachButtonAcceptsWithItsAnswer)
{
    for (const OverwriteChoice& choice : kOverwriteChoices) {
        CDlgOverwrite question;
        question.SetPath("/tmp/x.png");
        question.show();
        QTest::mouseClick(DlgItem<QPushButton>(&question, choice.buttonId), Qt::LeftButton);
        EXPECT_EQ(question.result(), QDialog::Accepted) << choice.text;
        EXPECT_EQ(question.Answer(), choice.answer) << choice.text;
        EXPECT_EQ(Text(question, IDC_OVERWRITE_PATH), "/tmp/x.png");
    }
}


// An output that cannot come within the target size even at the lowest quality: written all the
// same and listed after the run under a heading of its own with its quality and size, or, as the
// user chose, not written and listed as failed.
TEST_F(DlgConvertTest, OutputsLargerThanTheTargetSizeAreListedAsTheUserChose)
{
    const std::string noise = dir.Path("noise.png");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "300x300", "xc:gray", "-seed", "5", "+noise", "Random", noise}));
    const std::string notes = dir.Path("notes.png");
    ASSERT_TRUE(WriteFileBytes(notes, "not a picture"));
    SetFieldText(record.outputFormat.extension, "jpg");
    OutputOptions options;
    options.maxBytes = 3000;
    const QString over = QStringLiteral(" bytes even at the lowest quality, over the limit of 3000 bytes");
    const QString notConverted = QStringLiteral("Not Converted");
    const struct {
        const char* what;
        SizeMiss miss;
        std::vector<std::string> sources;
        int failed;
        QString title;
        int heading;
    } cases[] = {
        {"written", SizeMiss::Warn, {noise}, 0, LoadString(IDS_LARGER_FILES_TITLE), IDS_LARGER_FILES},
        {"written beside a failure", SizeMiss::Warn, {notes, noise}, 1, notConverted, IDS_NOT_CONVERTED},
        {"not written", SizeMiss::Fail, {noise}, 1, notConverted, IDS_NOT_CONVERTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.Path("out/noise.jpg"));
        options.sizeMiss = c.miss;
        CDlgConvert dialog(PrepareJob(record, c.sources, options));
        dialog.show();
        WaitUntilDone(dialog);
        EXPECT_EQ(dialog.Failed(), c.failed);
        EXPECT_EQ(dialog.Succeeded(), c.miss == SizeMiss::Warn ? 1 : 0);
        const QPointer<CDlgRunFailures> failures = dialog.findChild<CDlgRunFailures*>();
        ASSERT_TRUE(failures);
        EXPECT_EQ(failures->windowTitle(), c.title);
        EXPECT_EQ(DlgItem<QLabel>(failures, IDC_FAILURES_HEADING)->text(), LoadString(c.heading));
        const QString list = DlgItem<QTextEdit>(failures, IDC_FAILURES_LIST)->toPlainText();
        const QString line = QString::fromStdString(noise) + QStringLiteral(": ");
        if (c.miss == SizeMiss::Fail) {
            EXPECT_FALSE(std::filesystem::exists(dir.Path("out/noise.jpg")));
            EXPECT_TRUE(list.startsWith(line) && list.endsWith(over)) << list.toStdString();
            continue;
        }
        const auto bytes = std::filesystem::file_size(dir.Path("out/noise.jpg"));
        EXPECT_GT(bytes, 3000u);
        const QString larger = line + QStringLiteral("written at quality 30, %1").arg(bytes) + over;
        if (c.failed == 0)
            EXPECT_EQ(list, larger);
        else
            EXPECT_TRUE(list.endsWith(u'\n' + LoadString(IDS_LARGER_FILES) + u'\n' + larger)) << list.toStdString();
    }
}

}  // namespace

#include "test_dlg_convert.moc"
