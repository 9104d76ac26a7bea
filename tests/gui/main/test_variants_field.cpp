// The Options dialog's list of variants: shown and taken in the command's syntax, refused until
// mended.
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/main/dlg_output_options.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/platform/dialog_builder.h"
#include "support/dialog_driver.h"

namespace {

// A test calls Open before the other helpers, since m_dlg is empty until then. The dialog writes
// its result into m_options, which is declared first and so outlives it.
class VariantsFieldTest : public ::testing::Test {
protected:
    void Open()
    {
        m_dlg = std::make_unique<CDlgOutputOptions>(m_options);
        m_dlg->show();
    }
    QLineEdit* Field() const { return DlgItem<QLineEdit>(m_dlg.get(), IDC_OPTIONS_VARIANTS); }
    // Clears first, so the typed text replaces what was there and an empty string leaves the field
    // empty.
    void Type(const QString& text)
    {
        Field()->clear();
        QTest::keyClicks(Field(), text);
    }
    void Ok() { DlgItem<QPushButton>(m_dlg.get(), kOkButtonId)->click(); }

    OutputOptions m_options;
    std::unique_ptr<CDlgOutputOptions> m_dlg;
    MessageLog m_messages;
};

TEST_F(VariantsFieldTest, TheListIsShownAndTakenAsTheCommandWritesIt)
{
    m_options.variants = *ParseVariants("2048x2048,suffix=_2048;256,mode=fill,folder=thumbs");
    Open();
    EXPECT_EQ(Field()->text(), "2048x2048,suffix=_2048;256,mode=fill,folder=thumbs");

    // The spaces at both ends are accepted and leave no trace in the parsed list.
    Type(" 50%,format=webp,quality=70 ");
    Ok();
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_options.variants, *ParseVariants("50%,format=webp,quality=70")) << VariantsText(m_options.variants);

    Open();
    // An empty field means no variants and is accepted without a message, unlike the empty entry
    // after the semicolon in "1024;" below.
    Type("");
    Ok();
    EXPECT_TRUE(m_options.variants.empty());
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(VariantsFieldTest, AListTheSyntaxRefusesKeepsTheFocusUntilMended)
{
    for (const char* bad : {"quality=80", "1024;;256", "256,folder=../up", "1024;"}) {
        // The round before ended by storing one variant, which would fail the comparison with
        // fresh options below.
        m_options = {};
        Open();
        m_messages.shown.clear();
        Type(QString::fromUtf8(bad));
        Ok();
        ASSERT_EQ(m_messages.shown.size(), 1u) << bad;
        EXPECT_TRUE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_dlg->focusWidget(), Field()) << bad;
        // A refused list holds back the whole set of options, not the variants alone.
        EXPECT_EQ(m_options, OutputOptions()) << bad;
        Type("1024");
        Ok();
        EXPECT_FALSE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_options.variants.size(), 1u) << bad;
    }
}

}  // namespace
