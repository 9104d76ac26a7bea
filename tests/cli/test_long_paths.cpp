// kestrova-batch with an output folder and a rename pattern too long for the settings record, run
// as a separate process.
#include <filesystem>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/record/output_texts.h"
#include "core/settings/settings_file.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

// Each test runs the batch program through Run and judges it by its exit code, its printed text
// and the files it leaves. The fixture builds a folder path of 1000 bytes and a pattern of 300,
// which reach the program as flags or through a saved settings file. ExpectConverted then looks
// for the image at the exact path those two texts lead to. The last test goes past the upper limit
// and expects a refusal that quotes the whole text.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Nested folders under `base` with names under 255 bytes, the last one "p", `size` bytes in all.
std::string NestedFolder(const std::string& base, std::size_t size)
{
    // `size` must exceed the base by at least 4 bytes: with 3 the "e" name is empty, with less the
    // unsigned subtraction wraps. From a 30-byte base to 1000, four steps of 201 bytes leave 166:
    // a slash, 163 letters and "/p".
    std::string folder = base;
    while (size - folder.size() > 204)  // room for a 200-byte name, a shorter one and "/p"
        folder += "/" + std::string(200, 'd');
    return folder + "/" + std::string(size - folder.size() - 3, 'e') + "/p";
}

// Fields are initialised in the order they are declared, so m_dir must stay ahead of the paths
// built from it, and m_flags behind the folder and the pattern it copies.
class LongPathsTest : public ::testing::Test {
protected:
    // The source is twice as wide as it is high, so fitting it into 10x10 has to give 10 x 5. If
    // it can't be written, the test body does not run.
    void SetUp() override { ASSERT_TRUE(WriteTestImage(m_source, 40, 20)); }

    Outcome Run(const std::vector<std::string>& args) const
    {
        QStringList arguments;
        for (const std::string& arg : args)
            arguments << QString::fromStdString(arg);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables are set because XDG_CONFIG_HOME, where it exists, outranks the .config
        // folder under HOME.
        environment.insert("HOME", QString::fromStdString(m_dir.Path()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(m_dir.Path("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTROVA_BATCH_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(-1));
        Outcome outcome;
        // A crashed process has no valid exit code; -1 keeps it apart from the 0 and the 2 that
        // the tests expect.
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = process.readAllStandardOutput().toStdString();
        outcome.err = process.readAllStandardError().toStdString();
        return outcome;
    }

    // The output of the source, where the folder and the pattern put it, is a 10 x 5 PNG.
    void ExpectConverted() const
    {
        // Each of the 149 "$P" gives one "p", "##" becomes "01" and the format gives the
        // extension: a file name of 155 bytes.
        const std::string output = m_folder + "/" + std::string(149, 'p') + "01.png";
        ASSERT_TRUE(std::filesystem::is_regular_file(output));
        const ImagePtr image = ProbeImage(output, true);
        ASSERT_TRUE(image);
        EXPECT_STREQ(image->magick, "PNG");
        EXPECT_EQ(image->columns, 10u);
        EXPECT_EQ(image->rows, 5u);
    }

    TempDir m_dir;
    const std::string m_source = m_dir.Path("a.bmp");
    const std::string m_folder = NestedFolder(m_dir.Path("out"), 1000);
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
    // Checked first, because shorter texts would let the test pass without putting the long ones
    // to use.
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
    const std::string saved = m_dir.Path("long.opf");
    std::vector<std::string> args{"--save-settings", saved};
    args.insert(args.end(), m_flags.begin(), m_flags.end());
    const Outcome save = Run(args);
    ASSERT_EQ(save.exitCode, 0) << save.err;

    ProjectConfig record = DefaultProjectConfig();
    OutputOptions options;
    ASSERT_TRUE(ReadSettingsFile(record, options, saved));
    // The record holds no cut-off start of either text; the full ones come back in the options.
    EXPECT_EQ(FieldText(record.outputFolder), "");
    EXPECT_EQ(FieldText(record.renamePattern), "");
    EXPECT_EQ(options.outputFolder, m_folder);
    EXPECT_EQ(options.renamePattern, m_pattern);

    const std::string shown = Run({"--show-settings", "--settings", saved}).out;
    // The newline in front ties the match to the start of a line, so "options.outputFolder" can't
    // satisfy it; the one behind shows that the value is empty.
    EXPECT_NE(shown.find("\noutputFolder = \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nrenamePattern = \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\noptions.outputFolder = " + m_folder + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\noptions.renamePattern = " + m_pattern + "\n"), std::string::npos) << shown;

    // The two runs before this one name no source image, and this one gives no folder or pattern,
    // so the place of the output comes from the saved file.
    const Outcome run = Run({"--settings", saved, m_source});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectConverted();
}

TEST_F(LongPathsTest, TextsLongerThanAPathCanBeAreRefusedUncut)
{
    // Both texts are one byte over kMaxPathTextSize, by the slash here and the "#" below.
    const std::string folder = "/" + std::string(kMaxPathTextSize, 'f');
    const std::string pattern = std::string(kMaxPathTextSize, 'p') + "#";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-o", folder, m_source}, "-o: Output folder \"" + folder + "\" is too long."},
        {{"--rename", pattern, m_source}, "--rename: Rename format \"" + pattern + "\" is too long."},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find("kestrova-batch: " + c.message + "\n"), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out")));
}

}  // namespace
