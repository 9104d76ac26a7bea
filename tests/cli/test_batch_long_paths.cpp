// kestrova-batch with an output folder and a rename pattern too long for the settings record.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/settings/settings_file.h"
#include "kestrova_batch_test.h"

namespace {

// Nested folders under `base` with names under 255 bytes, the last one "p", `size` bytes in all.
std::string NestedFolder(const std::string& base, std::size_t size)
{
    std::string folder = base;
    while (size - folder.size() > 204)  // room for a 200-byte name, a shorter one and "/p"
        folder += "/" + std::string(200, 'd');
    return folder + "/" + std::string(size - folder.size() - 3, 'e') + "/p";
}

// A source, and a folder and a pattern too long for the record's fields that put its output at a
// known place.
class LongPathsTest : public KestrovaBatchTest {
protected:
    void SetUp() override
    {
        KestrovaBatchTest::SetUp();
        m_source = Source("a.bmp");
    }

    // The output of the source, where the folder and the pattern put it, is a 10 x 5 PNG.
    void ExpectConverted() const
    {
        const std::string output = m_folder + "/" + std::string(149, 'p') + "01.png";
        ASSERT_TRUE(std::filesystem::is_regular_file(output));
        const ImagePtr image = ProbeImage(output, true);
        ASSERT_TRUE(image);
        EXPECT_STREQ(image->magick, "PNG");
        EXPECT_EQ(image->columns, 10u);
        EXPECT_EQ(image->rows, 5u);
    }

    std::string m_source;
    const std::string m_folder = NestedFolder(dir.Path("long"), 1000);
    // "$P" is the folder's last name, "p": the names it makes stay short.
    const std::string m_pattern = [] {
        std::string pattern;
        for (int i = 0; i < 149; ++i)
            pattern += "$P";
        return pattern + "##";
    }();
    const std::vector<std::string> m_flags{"--defaults", "--format", "png", "--fit", "10x10",
                                           "-o",         m_folder, "--rename", m_pattern};
};

TEST_F(LongPathsTest, TheFlagsTakeThemAndTheRunWritesThere)
{
    ASSERT_EQ(m_folder.size(), 1000u);
    ASSERT_EQ(m_pattern.size(), 300u);
    std::vector<std::string> args = m_flags;
    args.push_back(m_source);
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ExpectConverted();
}

TEST_F(LongPathsTest, SavedSettingsKeepThemBesideARecordWithEmptyTextsAndRunWithThem)
{
    const std::string saved = dir.Path("long.opf");
    std::vector<std::string> args{"--save-settings", saved};
    args.insert(args.end(), m_flags.begin(), m_flags.end());
    const Outcome save = Run(args);
    ASSERT_EQ(save.exitCode, 0) << save.err;

    ProjectConfig record = DefaultProjectConfig();
    OutputOptions options;
    ASSERT_TRUE(ReadSettingsFile(record, options, saved));
    EXPECT_EQ(FieldText(record.outputFolder), "");
    EXPECT_EQ(FieldText(record.renamePattern), "");
    EXPECT_EQ(options.outputFolder, m_folder);
    EXPECT_EQ(options.renamePattern, m_pattern);

    const std::string shown = Run({"--show-settings", "--settings", saved}).out;
    EXPECT_NE(shown.find("\noutputFolder = \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nrenamePattern = \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\noptions.outputFolder = " + m_folder + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\noptions.renamePattern = " + m_pattern + "\n"), std::string::npos) << shown;

    const Outcome run = Run({"--settings", saved, m_source});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectConverted();
}

}  // namespace
