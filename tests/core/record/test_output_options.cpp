/*
 * Checks how output options become name and value pairs and back, and how they combine with a
 * project record to settle the output extension and its quality. Only what differs from the
 * defaults is stored, so FromPairs starts from the defaults and lets an acceptable pair override
 * its field.
 */
#include "core/record/output_options.h"

#include <gtest/gtest.h>

namespace {

// A field that ToPairs or FromPairs forgets comes back as its default and breaks the round trip,
// so a new option needs a non-default value here too.
OutputOptions Changed()
{
    OutputOptions options;
    options.format = "avif";
    options.jpegQuality = 1;
    options.webpQuality = 100;
    options.avifQuality = 55;
    options.progressive = true;
    options.metadata = MetadataPolicy::RemoveAll;
    options.toSrgb = true;
    return options;
}

TEST(OutputOptionsTest, DefaultsStoreNothingAndEveryChangeRoundTrips)
{
    EXPECT_TRUE(ToPairs(OutputOptions{}).empty());
    EXPECT_EQ(FromPairs({}), OutputOptions{});
    EXPECT_EQ(FromPairs(ToPairs(Changed())), Changed());
    OutputOptions remove;
    remove.metadata = MetadataPolicy::Remove;
    EXPECT_EQ(ToPairs(remove), (OptionPairs{{"Metadata", "remove"}}));
}

TEST(OutputOptionsTest, ValuesFromOutsideOutOfRangeOrUnknownKeepTheirDefaults)
{
    // One accepted entry would make the result differ from the defaults. Numbers must parse whole
    // ("50x" fails) and names match by case, so "jpegquality" is ignored though 50 is in range.
    const OptionPairs pairs = {
        {"Format", "bmp"},       {"Format", "WEBP"},       {"JpegQuality", "101"}, {"WebpQuality", "-1"},
        {"AvifQuality", "50x"},  {"AvifQuality", ""},      {"Progressive", "yes"}, {"Metadata", "strip"},
        {"ConvertToSrgb", "2"},  {"SomeNewerOption", "1"}, {"jpegquality", "50"},
    };
    EXPECT_EQ(FromPairs(pairs), OutputOptions{});
    // The later of two pairs with one name wins: 100 replaces 0.
    EXPECT_EQ(FromPairs({{"JpegQuality", "0"}, {"JpegQuality", "100"}}).jpegQuality, 100);
}

TEST(OutputOptionsTest, ExtraFormatsReplaceOnlyJpegsRow)
{
    ProjectConfig record = DefaultProjectConfig();
    OutputOptions options;
    options.format = "webp";
    EXPECT_EQ(OutputExtension(record, options), "");  // a record whose controls were never copied in
    SetFieldText(record.outputFormat.extension, "jpg");
    EXPECT_EQ(OutputExtension(record, options), "webp");
    EXPECT_EQ(FieldText(WithOutputFormat(record, options).outputFormat.extension), "webp");
    SetFieldText(record.outputFormat.extension, "png");  // another writer chose PNG since
    EXPECT_EQ(OutputExtension(record, options), "png");
    EXPECT_EQ(OutputExtension(record, OutputOptions{}), "png");
}

TEST(OutputOptionsTest, QualityBelongsToTheOutputFormat)
{
    // Spellings of one format share a quality: 80 set through "JPEG" is read through "jpe", and
    // the refused 101 leaves it alone. PNG has none, so setting fails and reading gives 0.
    OutputOptions options;
    EXPECT_TRUE(SetQualityFor(options, "JPEG", 80));
    EXPECT_TRUE(SetQualityFor(options, "webp", 70));
    EXPECT_TRUE(SetQualityFor(options, "avif", 60));
    EXPECT_FALSE(SetQualityFor(options, "png", 50));
    EXPECT_FALSE(SetQualityFor(options, "jpg", 101));
    EXPECT_EQ(QualityFor(options, "jpe"), 80);
    EXPECT_EQ(QualityFor(options, "WebP"), 70);
    EXPECT_EQ(QualityFor(options, "avif"), 60);
    EXPECT_EQ(QualityFor(options, "png"), 0);
}

}  // namespace
