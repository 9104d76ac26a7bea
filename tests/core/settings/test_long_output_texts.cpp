// An output folder or rename pattern too long for the record travels in the output options, in
// the settings store and in settings files alike, with the record's own texts left empty.
#include <cstring>

#include <gtest/gtest.h>

#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "core/run/check_settings.h"
#include "core/settings/project_store.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

// Puts a folder and a pattern too long for the record into one store, saves them by file or by
// settings store, and reads them back through a second store. Each test also copies the saved
// record's raw bytes out and checks it without its options, where the empty texts must stop a run
// rather than let it start with wrong ones. SetUp fills the first store before each test, and the
// stored settings are cleared on both sides of it.
class LongOutputTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStoredSettings();
        m_store.LoadFromRegistry();
        ProjectConfig& record = *m_store.GetCurrent();
        // With renaming on, the empty pattern in the record counts as an error, which the second
        // check on the record alone relies on.
        record.rename = 1;
        ASSERT_TRUE(SetOutputFolder(record, *m_store.GetCurrentOptions(), m_folder));
        ASSERT_TRUE(SetRenamePattern(record, *m_store.GetCurrentOptions(), m_pattern));
    }
    void TearDown() override { ClearStoredSettings(); }

    // What a reader that knows only the record finds, and what it refuses to run with.
    void ExpectRecordAloneRefusesTheRun(const ProjectConfig& stored)
    {
        EXPECT_EQ(FieldText(stored.outputFolder), "");
        EXPECT_EQ(FieldText(stored.renamePattern), "");
        EXPECT_EQ(stored.rename, 1);
        // A copy, because the folder is filled in below to get past the first refusal: only then
        // does the check reach the empty pattern.
        ProjectConfig record = stored;
        OutputOptions none;
        const std::vector<std::string> files{m_dir.Path("a.png")};
        const auto confirm = [](const std::string&, const std::string&) { return false; };
        EXPECT_EQ(CheckSettings(record, none, files, confirm).messageId, IDS_NO_OUTPUT_FOLDER);
        SetFieldText(record.outputFolder, m_dir.Path());
        EXPECT_EQ(CheckSettings(record, none, files, confirm).messageId, IDS_RENAME_NEEDS_TOKEN);
    }

    void ExpectTextsOf(const ProjectConfig& record, const OutputOptions& options)
    {
        EXPECT_EQ(OutputFolderOf(record, options), m_folder);
        EXPECT_EQ(RenamePatternOf(record, options), m_pattern);
    }

    TempDir m_dir;
    ProjectStore m_store;
    // 5 + 995 = 1000 characters.
    const std::string m_folder = "/srv/" + std::string(995, 'f');
    // 299 + 1 = 300 characters; the "#" comes last, so a pattern cut short anywhere would lose it
    // and fail the comparison.
    const std::string m_pattern = std::string(299, 'p') + "#";
};

TEST_F(LongOutputTextsTest, ASettingsFileKeepsThemBesideARecordWithEmptyTexts)
{
    const std::string path = m_dir.Path("long.opf");
    ASSERT_TRUE(m_store.SaveToFile(path));
    const std::string bytes = ReadFileBytes(path);
    // More bytes than the record means that something follows it, and the copy below cannot read
    // past the end.
    ASSERT_GT(bytes.size(), sizeof(ProjectConfig));
    ProjectConfig stored;
    std::memcpy(&stored, bytes.data(), sizeof stored);
    ExpectRecordAloneRefusesTheRun(stored);

    ProjectStore other;
    // This test saves only to the file, so the long texts can reach the second store by that path
    // alone.
    other.LoadFromRegistry();
    ASSERT_TRUE(other.LoadFromFile(path));
    ExpectTextsOf(*other.GetCurrent(), *other.GetCurrentOptions());
    EXPECT_EQ(*other.GetCurrentOptions(), *m_store.GetCurrentOptions());

    // Set short again, the text goes back into the record and the file holds no long one.
    ASSERT_TRUE(SetOutputFolder(*m_store.GetCurrent(), *m_store.GetCurrentOptions(), "/srv/short"));
    ASSERT_TRUE(m_store.SaveToFile(path));
    // Loaded over the long folder from before, which must not linger in the options; the pattern
    // stays long, so each text moves on its own.
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_EQ(FieldText(other.GetCurrent()->outputFolder), "/srv/short");
    EXPECT_EQ(other.GetCurrentOptions()->outputFolder, "");
    EXPECT_EQ(RenamePatternOf(*other.GetCurrent(), *other.GetCurrentOptions()), m_pattern);
}

TEST_F(LongOutputTextsTest, TheSettingsStoreKeepsThemBesideARecordWithEmptyTexts)
{
    ASSERT_TRUE(m_store.SaveToRegistry());
    const QByteArray stored = ReadStoredItem(0);
    // Exactly the record's size: the long texts are not appended to this item.
    ASSERT_EQ(stored.size(), static_cast<int>(sizeof(ProjectConfig)));
    ProjectConfig record;
    std::memcpy(&record, stored.constData(), sizeof record);
    ExpectRecordAloneRefusesTheRun(record);

    ProjectStore other;
    other.LoadFromRegistry();
    ExpectTextsOf(*other.GetCurrent(), *other.GetCurrentOptions());
}

}  // namespace
