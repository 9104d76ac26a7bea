// The camera tree dropped on the window and converted with its folder structure kept.
#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/options/exchange_direction.h"
#include "core/settings/project_store.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/store_test_support.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

const char* const kCameraFiles[] = {"2023/trip-a/IMG_0001", "2023/trip-a/IMG_0002", "2023/trip-b/IMG_0001",
                                    "2024/home/IMG_0001", "2024/IMG_0001"};

class DlgMainTreeTest : public MainDialogTest {
protected:
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The camera tree in "camera", its files last changed on 15 June 2021 in every time zone.
    void WriteCamera()
    {
        for (const char* file : kCameraFiles) {
            const std::string path = m_dir.Path("camera/" + std::string(file) + ".png");
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(WriteTestImage(path, 40, 20));
            const timespec times[2] = {{1623758400, 0}, {1623758400, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
    }

    // Converts the list into `out`, made on the way, and the names found there.
    std::set<std::string> ConvertInto(const std::string& out)
    {
        TypeInto(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QString::fromStdString(out));
        RunAnswerer answerer;
        m_messages.answers = {MbResult::Yes};  // create the output folder
        Convert();
        EXPECT_EQ(answerer.succeeded, 5);
        EXPECT_EQ(answerer.failed, 0);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// Every folder numbers its files from IMG_0001: kept in their folders below the dropped folder's
// own name, all five are converted; the output folder inside the dropped folder is left out of a
// second drop.
TEST_F(DlgMainTreeTest, TheCameraTreeIsConvertedWithItsFoldersKept)
{
    const auto& files = kCameraFiles;
    WriteCamera();
    ProjectStore::Instance().GetCurrentOptions()->keepStructure = true;
    const std::string out = m_dir.Path("camera/converted");
    TypeInto(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QString::fromStdString(out));
    m_dlg->AddPaths({m_dir.Path("camera")});
    ASSERT_EQ(m_dlg->Entries().Count(), 5u);
    {
        RunAnswerer answerer;
        m_messages.answers = {MbResult::Yes};  // create the output folder
        Convert();
        EXPECT_EQ(answerer.succeeded, 5);
        EXPECT_EQ(answerer.failed, 0);
    }
    for (const char* file : files)
        EXPECT_TRUE(fs::is_regular_file(out + "/camera/" + file + ".jpg")) << file;

    m_dlg->AddPaths({m_dir.Path("camera")});
    EXPECT_EQ(m_dlg->Entries().Count(), 5u);
}

// Into one folder, keeping both: every photo is converted, the ones whose name is taken under the
// first free number.
TEST_F(DlgMainTreeTest, TheCameraTreeGoesIntoOneFolderKeepingBoth)
{
    WriteCamera();
    ProjectStore::Instance().GetCurrentOptions()->takenName = TakenName::KeepBoth;
    m_dlg->AddPaths({m_dir.Path("camera")});
    ASSERT_EQ(m_dlg->Entries().Count(), 5u);
    const std::set<std::string> expected = {"IMG_0001.jpg", "IMG_0001_1.jpg", "IMG_0001_2.jpg", "IMG_0001_3.jpg",
                                            "IMG_0002.jpg"};
    EXPECT_EQ(ConvertInto(m_dir.Path("out")), expected);
}

// A pattern shown from the store means what it was stored with: "$F" is text. Typed in the window,
// its photo tokens name each output after its own folder and date (the file's, without EXIF), and
// the store keeps that the pattern reads them.
TEST_F(DlgMainTreeTest, APatternTypedInTheWindowReadsThePhotoTokens)
{
    WriteCamera();
    ProjectConfig& record = *ProjectStore::Instance().GetCurrent();
    record.rename = 1;
    SetFieldText(record.renamePattern, "$F_*");
    ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, *ProjectStore::Instance().GetCurrentFileList(),
                                        *ProjectStore::Instance().GetCurrentOptions()));
    m_dlg->AddPaths({m_dir.Path("camera/2024/home")});
    ASSERT_EQ(m_dlg->Entries().Count(), 1u);
    {
        RunAnswerer answerer;
        TypeInto(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QString::fromStdString(m_dir.Path("stored")));
        m_messages.answers = {MbResult::Yes};
        Convert();
    }
    EXPECT_TRUE(fs::is_regular_file(m_dir.Path("stored/$F_IMG_0001.jpg")));

    m_dlg->AddPaths({m_dir.Path("camera")});
    ASSERT_EQ(m_dlg->Entries().Count(), 5u);
    ASSERT_TRUE(Item<QCheckBox>(IDC_RENAME_CHECK)->isChecked());
    TypeInto(Item<QComboBox>(IDC_RENAME)->lineEdit(), QStringLiteral("$F_$CY-$CM_*"));
    const std::set<std::string> expected = {"trip-a_2021-06_IMG_0001.jpg", "trip-a_2021-06_IMG_0002.jpg",
                                            "trip-b_2021-06_IMG_0001.jpg", "home_2021-06_IMG_0001.jpg",
                                            "2024_2021-06_IMG_0001.jpg"};
    EXPECT_EQ(ConvertInto(m_dir.Path("typed")), expected);
    EXPECT_TRUE(ProjectStore::Instance().GetCurrentOptions()->photoTokens);
}

}  // namespace
