// The copyright notices a JPEG's header read takes from the metadata it read anyway are those a
// reading of the whole file finds, so that a removal keeps the same notice without that reading.
#include <functional>
#include <string>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include "core/decoding/in_process_decoder.h"
#include "core/imaging/copyright_notice.h"
#include "core/imaging/source_file.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

using Edit = std::function<void(Exiv2::Image&)>;

bool WriteWithMetadata(const std::string& path, const Edit& edit)
{
    if (!WriteTestImage(path, 32, 24))
        return false;
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    edit(*image);
    image->writeMetadata();
    return true;
}

// A camera's EXIF: makers' notes beside the notice, in the Exif directory.
void CameraExif(Exiv2::Image& image, Exiv2::ByteOrder order)
{
    image.setByteOrder(order);
    image.exifData()["Exif.Image.Make"] = "Canon";
    image.exifData()["Exif.Image.Model"] = "Canon EOS 5D";
    image.exifData()["Exif.Canon.OwnerName"] = "Someone";
    image.exifData()["Exif.CanonCs.Macro"] = uint16_t(2);
    image.exifData()["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
}

std::optional<CopyrightNotice> HeaderNotice(const std::string& path)
{
    const SourceFile source(path);
    const HeaderResult read = InProcessDecoder().ReadHeader(source);
    return read.header ? read.header->copyright : std::nullopt;
}

TEST(CopyrightNoticeTest, AJpegsHeaderReadFindsTheNoticesTheWholeFileHolds)
{
    const struct {
        const char* name;
        Edit edit;
        CopyrightNotice expected;
    } cases[] = {
        {"none", [](Exiv2::Image&) {}, {}},
        {"camera without notice", [](Exiv2::Image& image) { CameraExif(image, Exiv2::littleEndian); }, {}},
        {"exif, little-endian",
         [](Exiv2::Image& image) {
             CameraExif(image, Exiv2::littleEndian);
             image.exifData()["Exif.Image.Copyright"] = "(c) Little";
         },
         {"(c) Little", "", ""}},
        {"exif, big-endian",
         [](Exiv2::Image& image) {
             CameraExif(image, Exiv2::bigEndian);
             image.exifData()["Exif.Image.Copyright"] = "(c) Big, who writes a notice longer than four bytes";
         },
         {"(c) Big, who writes a notice longer than four bytes", "", ""}},
        {"short exif", [](Exiv2::Image& image) { image.exifData()["Exif.Image.Copyright"] = "(c)"; }, {"(c)", "", ""}},
        {"xmp", [](Exiv2::Image& image) { image.xmpData()["Xmp.dc.rights"] = "lang=x-default (c) Xmp"; },
         {"", "(c) Xmp", ""}},
        {"xmp without rights", [](Exiv2::Image& image) { image.xmpData()["Xmp.dc.creator"] = "Someone"; }, {}},
        {"iptc", [](Exiv2::Image& image) { image.iptcData()["Iptc.Application2.Copyright"] = "(c) Iptc"; },
         {"", "", "(c) Iptc"}},
        {"all three",
         [](Exiv2::Image& image) {
             CameraExif(image, Exiv2::littleEndian);
             image.exifData()["Exif.Image.Copyright"] = "(c) E";
             image.xmpData()["Xmp.dc.rights"] = "lang=x-default (c) X";
             image.iptcData()["Iptc.Application2.Copyright"] = "(c) I";
         },
         {"(c) E", "(c) X", "(c) I"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path(std::string(c.name) + ".jpg");
        ASSERT_TRUE(WriteWithMetadata(path, c.edit));
        ASSERT_EQ(ReadCopyrightNotice(path), c.expected);
        EXPECT_EQ(HeaderNotice(path), c.expected);
    }
}

// Other coders keep some of a file's metadata out of the profiles they hand over: the notice is
// then left to a reading of the whole file.
TEST(CopyrightNoticeTest, OtherFormatsLeaveTheNoticeToTheFile)
{
    TempDir dir;
    const std::string path = dir.Path("a.png");
    ASSERT_TRUE(WriteWithMetadata(path, [](Exiv2::Image& image) { image.exifData()["Exif.Image.Copyright"] = "(c) P"; }));
    EXPECT_EQ(ReadCopyrightNotice(path).exif, "(c) P");
    EXPECT_EQ(HeaderNotice(path), std::nullopt);
}

}  // namespace
