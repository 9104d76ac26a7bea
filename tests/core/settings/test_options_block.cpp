// The output options' block after the record in settings files: written only when set, taken
// whole or refusing the file.
#include "core/settings/options_block.h"

#include <cstdint>
#include <cstring>

#include <map>

#include <gtest/gtest.h>

#include "core/platform/byte_writer.h"
#include "core/record/option_table.h"
#include "core/settings/project_store.h"
#include "support/sample_store_test.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

using OptionsBlockFileTest = SampleStoreTest;

OutputOptions SomeOptions()
{
    OutputOptions options;
    options.format = "webp";
    options.webpQuality = 70;
    options.metadata = MetadataPolicy::Remove;
    return options;
}

TEST_F(OptionsBlockFileTest, OptionsTravelInABlockAfterTheRecordOnlyWhenSet)
{
    const std::string path = m_dir.Path("set.opf");
    *m_store.GetCurrentOptions() = SomeOptions();
    ASSERT_TRUE(m_store.SaveToFile(path));
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), sizeof(ProjectConfig));
    EXPECT_EQ(bytes.substr(0, sizeof(ProjectConfig)), StringBytesOf(AsStored(Current())));
    EXPECT_EQ(bytes.substr(sizeof(ProjectConfig), 4), "KSOP");

    // A reader of the record alone takes the first 5036 bytes as they stand.
    ProjectConfig recordOnly = DefaultProjectConfig();
    std::memcpy(&recordOnly, bytes.data(), sizeof recordOnly);
    EXPECT_EQ(BytesOf(recordOnly), BytesOf(AsStored(Current())));

    const ProjectConfig saved = AsStored(Current());
    Current() = DefaultProjectConfig();
    *m_store.GetCurrentOptions() = {};
    ASSERT_TRUE(m_store.LoadFromFile(path));
    EXPECT_EQ(BytesOf(Current()), BytesOf(saved));
    EXPECT_EQ(*m_store.GetCurrentOptions(), SomeOptions());

    // Back to the defaults: the file is the record alone again, and loading it clears the options.
    *m_store.GetCurrentOptions() = {};
    ASSERT_TRUE(m_store.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path).size(), sizeof(ProjectConfig));
    *m_store.GetCurrentOptions() = SomeOptions();
    ASSERT_TRUE(m_store.LoadFromFile(path));
    EXPECT_EQ(*m_store.GetCurrentOptions(), OutputOptions{});
}

// A block of `version` holding `pairs`, laid out as the writer lays out its own.
std::string Block(std::uint16_t version, const OptionPairs& pairs)
{
    ByteWriter<std::uint16_t> out;
    out.Raw("KSOP", 4).U16(version).U16(std::uint16_t(pairs.size()));
    for (const auto& [key, value] : pairs)
        out.Text(key).Text(value);
    return out.Bytes();
}

class OptionsBlockTest : public SampleStoreTest {
protected:
    // Loads the record followed by `tail`: the options read, or why the file was refused with
    // the record and options checked unchanged.
    DecodedOptions Load(const std::string& tail)
    {
        *m_store.GetCurrentOptions() = kBefore;
        const ProjectConfig before = Current();
        EXPECT_TRUE(WriteFileBytes(m_dir.Path("d.opf"), kRecord + tail));
        Failure why;
        if (m_store.LoadFromFile(m_dir.Path("d.opf"), &why)) {
            EXPECT_FALSE(why);
            EXPECT_EQ(StringBytesOf(Current()), kRecord);
            return {.options = *m_store.GetCurrentOptions(), .refusal = {}};
        }
        EXPECT_EQ(BytesOf(Current()), BytesOf(before));
        EXPECT_EQ(*m_store.GetCurrentOptions(), kBefore);
        return {.options = {}, .refusal = why};
    }

    const OutputOptions kBefore = [] {
        OutputOptions options;
        options.progressive = true;
        return options;
    }();
    const std::string kRecord = StringBytesOf(AsStored(SampleRecord("other", 777)));
};

// A block that is there but cannot be taken whole refuses the file: loading the record alone
// would run without what the block asks for. Bytes without the signature are no block.
TEST_F(OptionsBlockTest, ABlockThatIsThereIsTakenWholeOrRefusesTheFile)
{
    const OptionPairs pairs = ToPairs(SomeOptions());
    const std::string block = EncodeOptionsBlock(SomeOptions());
    const std::uint16_t kLater = OptionsBlockVersion() + 1;
    ASSERT_EQ(Block(1, pairs), block);
    OptionPairs renamed = pairs;
    renamed.back().first = "Metadaxa";
    OptionPairs later = pairs;
    later.emplace_back("Vignette", "0.5");
    OptionPairs laterMarked = later;
    laterMarked.emplace_back("!Watermark", "logo.png");
    const OutputOptions none;
    const struct {
        const char* what;
        std::string tail;
        FailureKind refusal;
        OutputOptions loaded;
    } cases[] = {
        {"the block", block, FailureKind::None, SomeOptions()},
        {"no block", "", FailureKind::None, none},
        {"bytes of another kind: no block", "PK\x03\x04" + block.substr(4), FailureKind::None, none},
        {"half a signature: no block", "KS", FailureKind::None, none},
        {"one byte of the signature damaged", "KSOQ" + block.substr(4), FailureKind::DamagedOptions, none},
        {"one byte of the signature missing", "KSO", FailureKind::DamagedOptions, none},
        {"the signature alone", "KSOP", FailureKind::DamagedOptions, none},
        {"cut short", block.substr(0, block.size() - 1), FailureKind::DamagedOptions, none},
        {"bytes after the last pair", block + "x", FailureKind::DamagedOptions, none},
        {"version 0", Block(0, pairs), FailureKind::DamagedOptions, none},
        {"a key repeated", Block(1, {pairs[0], pairs[0]}), FailureKind::DamagedOptions, none},
        {"a key of no version yet", Block(1, renamed), FailureKind::DamagedOptions, none},
        {"a value out of range", Block(1, {{"WebpQuality", "101"}}), FailureKind::OptionRefused, none},
        {"too long", "KSOP" + std::string(kOptionsBlockLimit, 'K'), FailureKind::OptionsTooLong, none},
        {"a later version's unknown option is skipped", Block(kLater, later), FailureKind::None, SomeOptions()},
        {"a later version's marked option", Block(kLater, laterMarked), FailureKind::UnknownOption, none},
        {"a later version's value", Block(kLater, {{"Metadata", "remove-gps"}}), FailureKind::OptionRefused, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedOptions result = Load(c.tail);
        EXPECT_EQ(result.refusal.kind, c.refusal);
        if (!result.refusal) {
            EXPECT_EQ(result.options, c.loaded);
        }
    }
    EXPECT_EQ(Load(Block(kLater, laterMarked)).refusal, (Failure{.kind = FailureKind::UnknownOption, .text = "!Watermark"}));
    EXPECT_EQ(Load(Block(kLater, {{"Metadata", "remove-gps"}})).refusal,
              (Failure{.kind = FailureKind::OptionRefused, .text = "Metadata", .other = "remove-gps"}));
}

// A key keeps the block version it first came with, and a key added later takes a version above
// all of these: a reader of an earlier version takes a block of its own version for damaged when a
// key it never knew is in it. A failure here asks for the new key's `since` (option_table.cpp).
TEST(OptionsBlockVersionTest, EveryKeyKeepsTheVersionItCameWith)
{
    const std::map<std::string, int> released = {
        {"Format", 1},      {"JpegQuality", 1},  {"WebpQuality", 1}, {"AvifQuality", 1}, {"Progressive", 1},
        {"Metadata", 1},    {"ConvertToSrgb", 1}, {"OutputFolder", 1}, {"RenamePattern", 1},
        {"CropMargins", 2}, {"CropRatio", 2},    {"Rotate", 2},      {"Flip", 2},        {"Flop", 2},
        {"TurnToBox", 2},   {"BoxMode", 2},      {"FillAnchor", 2},  {"PadColour", 2},   {"ResizeFilter", 2},
        {"Sharpen", 2},     {"WatermarkText", 2}, {"WatermarkImage", 2}, {"WatermarkSize", 2},
        {"WatermarkOpacity", 2}, {"WatermarkAnchor", 2}, {"WatermarkMargin", 2}, {"WatermarkColour", 2},
        {"MaxBytes", 2},     {"MinQuality", 2},  {"SizeMiss", 2},    {"TakenName", 2},
        {"KeepStructure", 2}, {"BesideIn", 2}, {"PhotoTokens", 2}, {"Variants", 2},
    };
    int latest = 0;
    for (const auto& entry : released)
        latest = std::max(latest, entry.second);
    for (const OptionSpec& spec : OptionTable()) {
        const auto found = released.find(spec.key);
        if (found != released.end())
            EXPECT_EQ(spec.since, found->second) << spec.key;
        else
            EXPECT_GT(spec.since, latest) << spec.key << ": a new key needs a new block version";
    }
}

// A block is written as the version of its latest key, so that one of earlier keys only stays
// readable by earlier readers; a key that changes the picture is marked, and taken only so.
TEST_F(OptionsBlockTest, TheVersionIsTheLatestKeysAndMarkedKeysAreTakenOnlyMarked)
{
    OutputOptions turned;
    turned.rotate = 90;
    ASSERT_EQ(EncodeOptionsBlock(turned), Block(2, {{"!Rotate", "90"}}));
    OutputOptions both = turned;
    both.progressive = true;
    EXPECT_EQ(EncodeOptionsBlock(both), Block(2, {{"Progressive", "1"}, {"!Rotate", "90"}}));
    EXPECT_EQ(Load(Block(2, {{"!Rotate", "90"}})).options, turned);
    EXPECT_EQ(Load(Block(2, {{"Rotate", "90"}})).refusal.kind, FailureKind::DamagedOptions);
    EXPECT_EQ(Load(Block(2, {{"!Progressive", "1"}})).refusal.kind, FailureKind::DamagedOptions);
}

// Whatever single byte of the block changes, the file is refused or still removes the metadata:
// never is the record taken without the block's --strip.
TEST_F(OptionsBlockTest, NoChangedByteLosesTheBlockSilently)
{
    const std::string block = EncodeOptionsBlock(SomeOptions());
    for (std::size_t at = 0; at < block.size(); ++at)
        for (const unsigned char flip : {0x01, 0x20, 0xff}) {
            std::string damaged = block;
            damaged[at] = char(damaged[at] ^ flip);
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int(flip));
            const DecodedOptions result = Load(damaged);
            if (!result.refusal) {
                EXPECT_EQ(result.options.metadata, MetadataPolicy::Remove);
            }
        }
}

}  // namespace
