/*
 * Pins the byte layout of a fresh project record, the bounded reading and writing of its text
 * fields, and the splitting of a format list into labels and extensions. The record is compared as
 * raw memory, so moving a field or changing a default shows up as a wrong or stray byte.
 */
#include "core/record/project_config.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/record/output_format_table.h"

namespace {

// Copies the word out instead of casting the pointer, which avoids alignment and aliasing trouble.
// The caller must keep offset + 4 within the record.
std::uint32_t WordAt(const ProjectConfig& config, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&config) + offset, sizeof value);
    return value;
}

TEST(ProjectConfigTest, DefaultRecordBytes)
{
    ProjectConfig config;
    std::memset(&config, 0xAB, sizeof config);  // the initialiser must clear every byte
    InitProjectConfig(config);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&config);
    EXPECT_EQ(bytes[0], 0x72);
    EXPECT_EQ(bytes[1], 0x83);
    EXPECT_EQ(bytes[2], 0x61);
    EXPECT_EQ(bytes[3], 0x73);

    // Pairs of byte offset and expected 32-bit value, compared in the machine's own byte order.
    const std::pair<std::size_t, std::uint32_t> expected[] = {
        {272, 1}, {280, 1}, {284, 1}, {304, 1}, {2648, 1}, {2668, 1}, {2672, 1}, {5024, 1},
        {2656, 640}, {5032, 640}, {2660, 480}, {2676, 0x3F000000},
    };
    // Marks the four leading bytes and each listed word; the bytes left unmarked, padding
    // included, must be zero. A new non-zero default therefore needs an entry in the list above.
    std::vector<bool> covered(sizeof config, false);
    for (int i = 0; i < 4; ++i)
        covered[i] = true;
    for (const auto& [offset, value] : expected) {
        EXPECT_EQ(WordAt(config, offset), value) << "offset " << offset;
        for (int i = 0; i < 4; ++i)
            covered[offset + i] = true;
    }
    for (std::size_t i = 0; i < sizeof config; ++i) {
        if (!covered[i]) {
            // ASSERT ends the test at the first stray byte, where EXPECT could report thousands.
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
}

TEST(ProjectConfigTest, TextFieldsAreReadWithinTheirArray)
{
    ProjectConfig config = DefaultProjectConfig();
    std::memset(config.outputFolder, 'x', sizeof config.outputFolder);  // no terminator at all
    config.folderHistory[0][0] = 'y';                                     // the next field
    EXPECT_EQ(FieldText(config.outputFolder), std::string(260, 'x'));

    EXPECT_TRUE(SetFieldText(config.outputFolder, "/home/me/out"));
    EXPECT_EQ(FieldText(config.outputFolder), "/home/me/out");
    // This byte was 'x' after the memset, so zero here shows that SetFieldText clears the tail and
    // does not merely end the text.
    EXPECT_EQ(config.outputFolder[259], '\0');

    // A value that does not fit is refused, never cut.
    EXPECT_TRUE(SetFieldText(config.renamePattern, std::string(259, 'a')));
    // 259 characters leave room for the terminator and 260 do not; the refused call keeps the
    // earlier text.
    EXPECT_FALSE(SetFieldText(config.renamePattern, std::string(260, 'b')));
    EXPECT_EQ(FieldText(config.renamePattern), std::string(259, 'a'));
}

TEST(OutputFormatTableTest, SevenRowsFromTheStringTable)
{
    const OutputFormatTable table = BuildOutputFormatTable();
    const char* const labels[] = {"JPEG Format (*.jpg)", "BMP Format (*.bmp)", "GIF Format (*.gif)",
                                  "JPEG 2000 Format (*.jp2)", "TIFF Format (*.tif)", "PNG Format (*.png)",
                                  "ICON Format (*.ico)"};
    const char* const extensions[] = {"jpg", "bmp", "gif", "jp2", "tif", "png", "ico"};
    ASSERT_EQ(table.rows.size(), 7u);
    ASSERT_EQ(table.labels.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(table.labels[i], labels[i]);
        EXPECT_EQ(table.rows[i].code, -1);
        EXPECT_STREQ(table.rows[i].extension, extensions[i]);
        // zero-filled after the terminator: the row is copied into the record byte for byte
        for (std::size_t k = std::strlen(extensions[i]); k < sizeof table.rows[i].extension; ++k)
            EXPECT_EQ(table.rows[i].extension[k], '\0');
    }
}

TEST(OutputFormatTableTest, ExtensionIsBetweenLastDotAndLastParen)
{
    // Slashes separate the labels, and the empty pieces at the end add no rows. In the first label
    // the dots of "v1.0" and ".a" come too early, so "webp" is taken; the second has neither dot
    // nor parenthesis and gets an empty extension.
    const OutputFormatTable table = BuildOutputFormatTable("Odd v1.0 (*.a.webp)/No ext label//");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_STREQ(table.rows[0].extension, "webp");
    EXPECT_STREQ(table.rows[1].extension, "");
}

}  // namespace
