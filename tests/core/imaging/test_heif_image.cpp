/*
 * Writes small HEIC and AVIF pictures with known properties, then checks how they are recognised
 * by their first bytes, described from their headers and decoded into MagickCore images. Failed
 * decodes are judged twice, by the empty result and by the Failure filled in through the optional
 * last argument. The files belong to one test at a time, but the library's resource limits hold
 * for the whole process, so a test that lowers one does it through a scoped object that restores
 * it.
 */
#include "core/imaging/heif_image.h"

#include <set>
#include <utility>
#include <string>
#include <vector>

#include <fcntl.h>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/platform/file_handle.h"
#include "support/p3_heif.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/turned_heic.h"

namespace {

// One of the library's limits lowered for a test, and put back.
class LoweredLimit {
public:
    // The old limit is read in the initialiser list, before the body overwrites it; read any
    // later, it would be the lowered value and the destructor would restore nothing.
    LoweredLimit(ResourceType type, MagickSizeType limit) : m_type(type), m_before(GetMagickResourceLimit(type))
    {
        SetMagickResourceLimit(type, limit);
    }
    ~LoweredLimit() { SetMagickResourceLimit(m_type, m_before); }
    // A copy would put the limit back when the first of the two objects died, while the other was
    // still meant to hold it down.
    LoweredLimit(const LoweredLimit&) = delete;
    LoweredLimit& operator=(const LoweredLimit&) = delete;

private:
    ResourceType m_type;
    MagickSizeType m_before;
};

class HeifImageTest : public ::testing::Test {
protected:
    // GoogleTest builds a fresh fixture for each test, so names such as phone.heic can recur
    // without one test seeing another's file.
    TempDir dir;
};

TEST_F(HeifImageTest, HeaderTellsSizeFormatAndWhetherColoursNeedAProfile)
{
    ASSERT_TRUE(WriteP3Heif(dir.Path("phone.heic"), HeifCoding::Hevc, P3Tag::IccProfile));
    ASSERT_TRUE(WriteP3Heif(dir.Path("encoder.avif"), HeifCoding::Av1, P3Tag::Nclx));
    // The library's writer: sRGB by its colour description.
    ASSERT_TRUE(WriteTestImage(dir.Path("plain.avif"), 20, 10, "xc:red"));
    ASSERT_TRUE(WriteTurnedHeic(dir.Path("turned.heic"), 48, 32, 12));
    struct Case {
        const char* name;
        int width, height;
        const char* format;
        // colourProfile is expected for P3 whether it is tagged by an ICC profile or by an nclx
        // description, and not for sRGB.
        bool colourProfile, metadata;
    };
    const Case cases[] = {
        {"phone.heic", 48, 32, "HEIC", true, false},
        {"encoder.avif", 48, 32, "AVIF", true, false},
        {"plain.avif", 20, 10, "AVIF", false, false},
        {"turned.heic", 32, 48, "HEIC", false, true},  // as it shows, after the container's turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out as a failure, so the check that it is empty after the call shows that a
        // successful read clears what the caller passed in.
        Failure failure{.kind = FailureKind::Unexpected};
        const std::optional<HeifHeader> header = ReadHeifHeader(dir.Path(c.name), &failure);
        ASSERT_TRUE(header) << failure.text;
        EXPECT_FALSE(failure);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->colourProfile, c.colourProfile);
        EXPECT_EQ(header->metadata, c.metadata);
    }
}

// libheif has turned it; the EXIF block goes along as JPEG stores it, and nothing turns it again.
TEST_F(HeifImageTest, DecodedPictureIsUprightWithItsExif)
{
    ASSERT_TRUE(WriteTurnedHeic(dir.Path("turned.heic"), 48, 32, 12));
    const ImagePtr image = DecodeHeif(dir.Path("turned.heic"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->columns, 32u);
    EXPECT_EQ(image->rows, 48u);
    EXPECT_EQ(image->orientation, TopLeftOrientation);
    EXPECT_FALSE(image->matte);
    const StringInfo* exif = GetImageProfile(image.get(), "exif");
    ASSERT_TRUE(exif);
    const std::string bytes(reinterpret_cast<const char*>(GetStringInfoDatum(exif)), GetStringInfoLength(exif));
    // The explicit length of 8 is needed because the literal holds two NULs; without it the
    // expected string would end after "Exif". MM is the big-endian mark that opens the TIFF data.
    EXPECT_EQ(bytes.substr(0, 8), std::string("Exif\0\0MM", 8));
}

TEST_F(HeifImageTest, DecodedPictureCarriesItsXmpAndAlpha)
{
    const std::string xmp = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF )"
                            R"(xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"/></x:xmpmeta>)";
    ASSERT_TRUE(WriteP3Heif(dir.Path("tagged.heic"), HeifCoding::Hevc, P3Tag::IccProfile, xmp));
    const std::optional<HeifHeader> header = ReadHeifHeader(dir.Path("tagged.heic"));
    ASSERT_TRUE(header);
    // The header test expects false for the same kind of file written without a packet, so here
    // XMP alone sets the flag.
    EXPECT_TRUE(header->metadata);
    const ImagePtr image = DecodeHeif(dir.Path("tagged.heic"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->matte);
    const StringInfo* packet = GetImageProfile(image.get(), "xmp");
    ASSERT_TRUE(packet);
    const std::string kept(reinterpret_cast<const char*>(GetStringInfoDatum(packet)), GetStringInfoLength(packet));
    EXPECT_EQ(kept, xmp);
}

TEST_F(HeifImageTest, TenBitSamplesKeepTheirLevels)
{
    ASSERT_TRUE(WriteDeepHeic(dir.Path("deep.heic")));
    const ImagePtr image = DecodeHeif(dir.Path("deep.heic"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->depth, 16u);
    std::vector<std::uint16_t> row(image->columns);
    ExceptionInfo* exception = AcquireExceptionInfo();
    // Exports the red channel of the second row, scaled to 16 bits whatever the library's own
    // quantum depth is.
    ASSERT_EQ(ExportImagePixels(image.get(), 0, 1, image->columns, 1, "R", ShortPixel, row.data(), exception),
              MagickTrue);
    DestroyExceptionInfo(exception);
    // 256 levels of 10 bits: at 8 bits they would fall on 64.
    const std::set<std::uint16_t> levels(row.begin(), row.end());
    // More than 128 distinct values is out of reach for 8-bit decoding, yet lets some neighbouring
    // levels merge in lossy coding.
    EXPECT_GT(levels.size(), 128u);
    // The row runs from level 256 to level 511 of 1023, which is 16399 to 32735 in 16 bits. One
    // 10-bit step is about 64 there, so the tolerance is three steps.
    EXPECT_NEAR(row.front(), 256 * 65535 / 1023, 3 * 64);
    EXPECT_NEAR(row.back(), 511 * 65535 / 1023, 3 * 64);
}

// Refused from the handle's size, before any pixel is decoded, in the library's terms.
TEST_F(HeifImageTest, PictureOverTheLibrarysLimitsIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(WriteP3Heif(dir.Path("phone.heic"), HeifCoding::Hevc, P3Tag::IccProfile));
    struct Case {
        ResourceType resource;
        MagickSizeType limit;
        FailureLimit over;
    };
    // The picture is 48 by 32, 1536 pixels in all, so each limit is just too small for it: 40
    // under 48, 30 under 32, 1000 under 1536.
    for (const Case c : {Case{WidthResource, 40, FailureLimit::Width}, Case{HeightResource, 30, FailureLimit::Height},
                         Case{AreaResource, 1000, FailureLimit::Area}}) {
        SCOPED_TRACE(static_cast<int>(c.over));
        // Lives for one pass of the loop, so the limit is back before the next is lowered and each
        // refusal can be put down to a single limit.
        const LoweredLimit lowered(c.resource, c.limit);
        // The header can still be read under the lowered limit; only decoding is refused.
        EXPECT_TRUE(ReadHeifHeader(dir.Path("phone.heic")));
        Failure failure;
        EXPECT_FALSE(DecodeHeif(dir.Path("phone.heic"), &failure));
        EXPECT_EQ(failure.kind, FailureKind::TooLarge);
        EXPECT_EQ(failure.limit, c.over);
        EXPECT_EQ(failure.allowed, c.limit);
    }
}

TEST_F(HeifImageTest, DamagedFilesFailWithLibheifsWords)
{
    ASSERT_TRUE(WriteP3Heif(dir.Path("phone.heic"), HeifCoding::Hevc, P3Tag::IccProfile));
    const std::string whole = ReadFileBytes(dir.Path("phone.heic"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("cut.heic"), whole.substr(0, whole.size() / 2)));
    ASSERT_TRUE(WriteFileBytes(dir.Path("box.heic"), whole.substr(0, 24)));
    for (const char* name : {"cut.heic", "box.heic"}) {
        SCOPED_TRACE(name);
        Failure failure;
        EXPECT_FALSE(DecodeHeif(dir.Path(name), &failure));
        // Only the presence of a kind and of a text is checked, since the wording is libheif's
        // own.
        EXPECT_NE(failure.kind, FailureKind::None);
        EXPECT_FALSE(failure.text.empty());
    }
}

TEST_F(HeifImageTest, OnlyFilesThatStartAsHeifAreTaken)
{
    ASSERT_TRUE(WriteP3Heif(dir.Path("phone.heic"), HeifCoding::Hevc, P3Tag::IccProfile));
    ASSERT_TRUE(WriteP3Heif(dir.Path("encoder.avif"), HeifCoding::Av1, P3Tag::Nclx));
    // The literal is split because \x18 would otherwise take the f of ftyp as another hex digit.
    // The box announces 24 bytes but the file ends after 8, before any brand that could mark it as
    // HEIF.
    ASSERT_TRUE(WriteFileBytes(dir.Path("short.heic"), std::string("\0\0\0\x18" "ftyp", 8)));
    // Named as a phone names its pictures, but a PNG inside.
    ASSERT_TRUE(WriteTestImage(dir.Path("real.png"), 8, 8, "xc:red"));
    // The bytes decide, not the extension: this one must be turned down despite its .heic name.
    ASSERT_TRUE(WriteFileBytes(dir.Path("png.heic"), ReadFileBytes(dir.Path("real.png"))));
    for (const auto& [name, heif] : {std::pair{"phone.heic", true}, {"encoder.avif", true}, {"short.heic", false},
                                      {"png.heic", false}}) {
        const FileHandle file(open(dir.Path(name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(IsHeifFile(file.Get()), heif) << name;
    }
}

}  // namespace
