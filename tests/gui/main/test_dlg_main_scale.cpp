// A percentage factor above 10 is asked about before a run, in the window only: the answer decides
// the factor that runs and the one stored.
#include "gui/main/dlg_main.h"

#include <filesystem>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/settings/project_store.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/test_images.h"

namespace {

class DlgMainScaleTest : public MainDialogTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 10, 8));
        std::filesystem::create_directory(m_dir.Path("out"));
        m_dlg->AddPaths({m_dir.Path("a.png")});
        ASSERT_EQ(m_dlg->Entries().Count(), 1u);
        Type(Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit(), QString::fromStdString(m_dir.Path("out")));
        QTest::mouseClick(Item<QRadioButton>(IDC_IN_PERCENT), Qt::LeftButton, {}, QPoint(5, 5));
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QLineEdit* PercentEdit() const { return DlgItem<QLineEdit>(Page("CDlgResizePercent"), 1033); }

    // The output's size, or 0 x 0 when there is none.
    QSize Output() const
    {
        const ImagePtr image = ProbeImage(m_dir.Path("out/a.jpg"), true);
        return image ? QSize(static_cast<int>(image->columns), static_cast<int>(image->rows)) : QSize();
    }
};

TEST_F(DlgMainScaleTest, TheAnswerDecidesTheFactorThatRunsAndIsStored)
{
    const struct {
        MbResult answer;
        QSize output;  // of the 10 x 8 source
        float stored;  // in the current record
        const char* shown;
    } cases[] = {
        {MbResult::Yes, QSize(5, 4), 0.5f, "0.50"},
        {MbResult::No, QSize(500, 400), 50.0f, "50"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(m_dir.Path("out/a.jpg"));
        m_messages.shown.clear();
        m_messages.answers = {c.answer};
        Type(PercentEdit(), QStringLiteral("50"));
        {
            RunAnswerer answerer;
            Convert();
            EXPECT_EQ(answerer.succeeded, 1);
        }
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].buttons, MbButtons::YesNoCancel);
        EXPECT_EQ(m_messages.shown[0].icon, MbIcon::Question);
        EXPECT_TRUE(m_messages.shown[0].text.startsWith(
            "50.00 makes each side 50 times larger: 100 x 80 becomes 5000 x 4000."))
            << m_messages.shown[0].text.toStdString();
        EXPECT_EQ(Output(), c.output);
        EXPECT_EQ(ProjectStore::Instance().GetCurrent()->scale, c.stored);
        EXPECT_EQ(PercentEdit()->text(), c.shown);
        // The settings stored at the run hold it too.
        ProjectStore stored;
        stored.LoadFromRegistry();
        EXPECT_EQ(stored.GetCurrent()->scale, c.stored);
    }
}

TEST_F(DlgMainScaleTest, CancelStartsNothingAndPointsAtTheFactor)
{
    Type(PercentEdit(), QStringLiteral("50"));
    m_messages.answers = {MbResult::Cancel};
    {
        RunAnswerer answerer;  // ends a run, should one start
        Convert();
    }
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out/a.jpg")));
    EXPECT_EQ(PercentEdit()->text(), "50");
    EXPECT_EQ(m_dlg->focusWidget(), PercentEdit());
}

// Up to 10 the factor is taken as typed, without a question.
TEST_F(DlgMainScaleTest, TenIsNotAsked)
{
    Type(PercentEdit(), QStringLiteral("10"));
    {
        RunAnswerer answerer;
        Convert();
        EXPECT_EQ(answerer.succeeded, 1);
    }
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(Output(), QSize(100, 80));
}

}  // namespace
