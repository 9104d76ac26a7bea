// The camera tree dropped on the window and converted with its folder structure kept.
#include <filesystem>
#include <string>

#include <QComboBox>
#include <QLineEdit>

#include "core/settings/project_store.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/store_test_support.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

class DlgMainTreeTest : public MainDialogTest {
protected:
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// Every folder numbers its files from IMG_0001: kept in their folders below the dropped folder's
// own name, all five are converted; the output folder inside the dropped folder is left out of a
// second drop.
TEST_F(DlgMainTreeTest, TheCameraTreeIsConvertedWithItsFoldersKept)
{
    const char* const files[] = {"2023/trip-a/IMG_0001", "2023/trip-a/IMG_0002", "2023/trip-b/IMG_0001",
                                 "2024/home/IMG_0001", "2024/IMG_0001"};
    for (const char* file : files) {
        const std::string path = m_dir.Path("camera/" + std::string(file) + ".png");
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(WriteTestImage(path, 40, 20));
    }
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

}  // namespace
