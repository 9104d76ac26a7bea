/*
 * Tests the mapping between the rows of a format box and the two places that keep the choice: the
 * project record, with an index and a copy of the table row, and the options, with a format name.
 * Table rows live in the record; the extra rows after them live in the options while the record
 * points to JPEG. Take writes a row into both places and RowOf finds it again from both.
 */
#include "core/options/output_format_choices.h"

#include <gtest/gtest.h>

namespace {

// The extra rows start at this index. As the number is fixed here, a table that grows or shrinks
// fails the size check in the first test.
constexpr int kTableRows = 7;

TEST(OutputFormatChoicesTest, ExtraRowsFollowTheTableAndNameFormatsTheOptionsKeep)
{
    const OutputFormatChoices choices;
    const std::vector<std::string>& labels = choices.Labels();
    // This stops the test on a wrong size, because the lines below index into the labels.
    ASSERT_EQ(labels.size(), kTableRows + ExtraOutputFormats().size());
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + kTableRows), BuildOutputFormatTable().labels);
    EXPECT_EQ(labels[kTableRows], "WEBP Format (*.webp)");
    EXPECT_EQ(labels[kTableRows + 1], "AVIF Format (*.avif)");
    // Each extra row names a format the stored options read back; any other would be lost at the
    // next start.
    for (int row = kTableRows; row < static_cast<int>(labels.size()); ++row) {
        ProjectConfig record = DefaultProjectConfig();
        OutputOptions options;
        ASSERT_TRUE(choices.Take(row, record, options));
        EXPECT_FALSE(options.format.empty()) << row;
        EXPECT_EQ(FromPairs(ToPairs(options)).format, options.format) << row;
    }
}

// Each row taken into a record that held another one, then shown again from it.
TEST(OutputFormatChoicesTest, EveryRowRoundTripsAndExtraRowsKeepJpegInTheRecord)
{
    const OutputFormatChoices choices;
    const struct {
        int row;
        int formatIndex;
        const char* extension;
        const char* format;
    } cases[] = {
        {0, 0, "jpg", ""}, {1, 1, "bmp", ""}, {5, 5, "png", ""}, {6, 6, "ico", ""},
        {7, 0, "jpg", "webp"}, {8, 0, "jpg", "avif"},
    };
    for (const auto& c : cases) {
        // Take has to clear an old format name too: with "webp" left in the options, taking row 0
        // would show again as row 7.
        for (const char* before : {"", "webp", "avif"}) {
            ProjectConfig record = DefaultProjectConfig();
            // Row 3 is none of the rows taken below, so an index or extension that Take fails to
            // write shows up.
            record.formatIndex = 3;
            record.outputFormat = BuildOutputFormatTable().rows[3];
            OutputOptions options;
            options.format = before;
            options.jpegQuality = 40;
            ASSERT_TRUE(choices.Take(c.row, record, options)) << c.row;
            EXPECT_EQ(record.formatIndex, c.formatIndex) << c.row << " " << before;
            EXPECT_EQ(FieldText(record.outputFormat.extension), c.extension) << c.row << " " << before;
            EXPECT_EQ(options.format, c.format) << c.row << " " << before;
            EXPECT_EQ(options.jpegQuality, 40) << "only the format is the box's";
            EXPECT_EQ(choices.RowOf(record, options), c.row) << before;
        }
    }
}

TEST(OutputFormatChoicesTest, RowsOutsideTheBoxChangeNothing)
{
    const OutputFormatChoices choices;
    // 9 is the first index past the seven table rows and the two extra ones.
    for (const int row : {-1, 9, 100}) {
        ProjectConfig record = DefaultProjectConfig();
        record.formatIndex = 5;
        OutputOptions options;
        options.format = "avif";
        EXPECT_FALSE(choices.Take(row, record, options)) << row;
        EXPECT_EQ(record.formatIndex, 5);
        EXPECT_EQ(options.format, "avif");
    }
}

// A record names its row by index; the options' format only counts on JPEG's row, the one a
// reader without them converts to.
TEST(OutputFormatChoicesTest, ShownRowFollowsTheIndexAndTheFormatOnlyOnJpegsRow)
{
    const OutputFormatChoices choices;
    // Index 5 with "webp" stays row 5, and a name that no extra row has, like "tiff", falls back
    // to JPEG's row 0. Index 7 gives -1 although the box has a row 7, because the record can only
    // name table rows.
    const struct {
        int formatIndex;
        const char* format;
        int row;
    } cases[] = {
        {0, "", 0},   {0, "webp", 7}, {0, "avif", 8}, {0, "tiff", 0},
        {5, "webp", 5}, {6, "avif", 6}, {7, "webp", -1}, {-1, "", -1}, {9, "", -1},
    };
    for (const auto& c : cases) {
        ProjectConfig record = DefaultProjectConfig();
        record.formatIndex = c.formatIndex;
        OutputOptions options;
        options.format = c.format;
        EXPECT_EQ(choices.RowOf(record, options), c.row) << c.formatIndex << " " << c.format;
    }
}

}  // namespace
