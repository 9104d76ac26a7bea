// The output options as they show in real outputs: quality, progressive JPEG, WebP and AVIF,
// colours taken to sRGB, and the metadata the library would otherwise copy from the source.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "core/imaging/source_file.h"
#include "core/platform/text_case.h"

namespace {

constexpr const char* kWideGamut = "/usr/share/color/icc/ghostscript/a98.icc";
constexpr const char* kSrgb = "/usr/share/color/icc/ghostscript/srgb.icc";

// Values a privacy-minded user wants gone, each findable in the file's bytes where it is stored
// as plain text.
constexpr const char* kSerial = "SN-93817";
constexpr const char* kCity = "Tromsoe";
constexpr const char* kComment = "holiday-note";
constexpr const char* kCopyright = "(c) Ada Example";

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

struct Metadata {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    std::string comment;
    std::string profile;  // the ICC profile's bytes

    std::string Exif(const char* key) const
    {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        return found == exif.end() ? "" : found->toString();
    }
    std::string Xmp(const char* key) const
    {
        const auto found = xmp.findKey(Exiv2::XmpKey(key));
        return found == xmp.end() ? "" : found->toString();
    }
    std::string Iptc(const char* key) const
    {
        const auto found = iptc.findKey(Exiv2::IptcKey(key));
        return found == iptc.end() ? "" : found->toString();
    }
    bool HasThumbnail() const
    {
        return std::any_of(exif.begin(), exif.end(), [](const auto& d) { return d.groupName() == "Thumbnail"; });
    }
};

Metadata MetadataOf(const std::string& path)
{
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Metadata data{image->exifData(), image->xmpData(), image->iptcData(), image->comment(), {}};
    if (image->iccProfileDefined())
        data.profile.assign(reinterpret_cast<const char*>(image->iccProfile()->pData_), image->iccProfile()->size_);
    return data;
}

// A 400 x 300 photo with the metadata a camera and an editor leave: GPS in EXIF and XMP, the
// camera's serial number, a location in IPTC, a comment, a thumbnail, a copyright notice in all
// three, and a wide-gamut colour profile.
void AddCameraMetadata(const std::string& path, const std::string& thumbnail)
{
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Examplecam";
    exif["Exif.Photo.BodySerialNumber"] = kSerial;
    exif["Exif.Image.Copyright"] = kCopyright;
    exif["Exif.Photo.PixelXDimension"] = uint32_t(400);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(300);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "69/1 38/1 0/1";
    const std::string thumb = Bytes(thumbnail);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.data()), long(thumb.size()));
    image->xmpData()["Xmp.exif.GPSLatitude"] = "69,38.0N";
    image->xmpData()["Xmp.exif.PixelXDimension"] = "400";
    image->xmpData()["Xmp.dc.rights"] = std::string("lang=\"x-default\" ") + kCopyright;
    image->iptcData()["Iptc.Application2.City"] = kCity;
    image->iptcData()["Iptc.Application2.Copyright"] = kCopyright;
    image->setComment(kComment);
    image->writeMetadata();
}

// A camera's maker note, written by Exiv2 for the make the note's tags belong to: `tags` hold
// ordinary values, `preview` (where given) the key that receives the picture's small copy, in
// the tag itself or in the data its offset tag points at.
struct MakerNoteCase {
    const char* make;
    std::vector<std::pair<const char*, const char*>> tags;
    const char* previewKey = nullptr;
    const char* previewLengthKey = nullptr;
};

void AddMakerNote(const std::string& path, const MakerNoteCase& note, const std::string& preview)
{
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = note.make;
    for (const auto& [key, value] : note.tags)
        exif[key] = value;
    const auto* bytes = reinterpret_cast<const Exiv2::byte*>(preview.data());
    if (note.previewKey && note.previewLengthKey) {
        exif[note.previewKey] = uint32_t(0);
        exif[note.previewLengthKey] = uint32_t(preview.size());
        exif[note.previewKey].setDataArea(bytes, long(preview.size()));
    } else if (note.previewKey) {
        const Exiv2::DataValue picture(bytes, long(preview.size()));
        exif[note.previewKey].setValue(&picture);
    }
    image->writeMetadata();
}

std::size_t PreviewCount(const std::string& path)
{
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    return Exiv2::PreviewManager(*image).getPreviewProperties().size();
}

class OutputChoicesTest : public ConvertFixture {
protected:
    void SetUp() override
    {
        ConvertFixture::SetUp();
        record.newWidth = 200;
        record.newHeight = 200;
    }

    void Format(const char* extension) { SetFieldText(record.outputFormat.extension, extension); }

    // A picture with detail everywhere, so that quality shows in the size.
    std::string Photo(const std::string& name)
    {
        return Make(name, {"-size", "400x300", "gradient:red-blue", "-seed", "7", "-attenuate", "0.4", "+noise", "Gaussian", "-quality", "98"});
    }

    std::string CameraPhoto()
    {
        const std::string thumbnail = Make("thumb.jpg", {"-size", "160x120", "xc:orange", "-quality", "90"});
        const std::string photo = Make("camera.jpg", {"-size", "400x300", "gradient:red-blue", "-seed", "7", "+noise", "Gaussian", "-profile",
                                                      kWideGamut, "-quality", "95"});
        AddCameraMetadata(photo, thumbnail);
        return photo;
    }

    std::string ConvertOne(const std::string& source)
    {
        target = RecordingObserver{};
        Run({source});
        if (target.finished.size() != 1 || target.finished[0].outcome != FileOutcome::Converted ||
            target.finished[0].written.size() != 1) {
            ADD_FAILURE() << source << ": " << (target.finished.empty() ? "no result" : FailureText(target.finished[0].failure));
            return {};
        }
        return target.finished[0].written[0];
    }
};

TEST_F(OutputChoicesTest, QualityOrdersTheSizesOfEveryLossyFormat)
{
    const std::string photo = Photo("photo.jpg");
    for (const char* format : {"jpg", "webp", "avif"}) {
        Format(format);
        std::vector<std::uintmax_t> sizes;
        for (const int quality : {20, 50, 90}) {
            ASSERT_TRUE(SetQualityFor(options, format, quality));
            const std::string out = ConvertOne(photo);
            ASSERT_FALSE(out.empty());
            sizes.push_back(std::filesystem::file_size(out));
            std::filesystem::remove(out);
        }
        EXPECT_LT(sizes[0], sizes[1]) << format;
        EXPECT_LT(sizes[1], sizes[2]) << format;
    }
}

// A progressive JPEG has a progressive frame header (SOF2) where a baseline one has SOF0.
TEST_F(OutputChoicesTest, ProgressiveAppliesToJpegOutputsOnly)
{
    const std::string photo = Photo("photo.jpg");
    Format("jpg");
    const std::string baseline = Bytes(ConvertOne(photo));
    EXPECT_TRUE(Contains(baseline, "\xFF\xC0"));
    EXPECT_FALSE(Contains(baseline, "\xFF\xC2"));
    options.progressive = true;
    std::filesystem::remove(Out("photo.jpg"));
    EXPECT_TRUE(Contains(Bytes(ConvertOne(photo)), "\xFF\xC2"));

    Format("png");  // interlacing would make a PNG larger: the switch is for JPEG
    const std::string png = ConvertOne(photo);
    EXPECT_EQ(Bytes(png)[28], '\0');  // IHDR's interlace method
}

TEST_F(OutputChoicesTest, WebpAndAvifChosenBesideJpegsRowAreWrittenAndReadBack)
{
    const std::string photo = Photo("photo.jpg");
    Format("jpg");
    for (const char* format : {"webp", "avif"}) {
        options.format = format;
        const std::string out = ConvertOne(photo);
        EXPECT_EQ(out, Out(std::string("photo.") + format));
        // Read by a decoding worker: AVIF decoders keep memory for the life of the process that
        // loaded them, which a sanitized test process would report.
        const SourceFile written(out);
        const HeaderResult read = DecoderPool::Shared().Acquire()->ReadHeader(written);
        ASSERT_TRUE(read.header) << format << ": " << FailureText(read.failure);
        EXPECT_EQ(read.header->format, text_case::UpperAscii(format));
        EXPECT_EQ(read.header->width, 200);
        EXPECT_EQ(read.header->height, 150);
    }
}

// By default the metadata stays, but what it says of the picture is made true for the output.
TEST_F(OutputChoicesTest, KeptMetadataDescribesTheOutput)
{
    const std::string photo = CameraPhoto();
    for (const char* format : {"jpg", "png", "webp"}) {
        SCOPED_TRACE(format);
        Format(format);
        const std::string out = ConvertOne(photo);
        ASSERT_FALSE(out.empty());
        const Metadata data = MetadataOf(out);
        EXPECT_EQ(data.Exif("Exif.Photo.PixelXDimension"), "200");
        EXPECT_EQ(data.Exif("Exif.Photo.PixelYDimension"), "150");
        EXPECT_FALSE(data.HasThumbnail());
        EXPECT_EQ(data.Exif("Exif.Photo.BodySerialNumber"), kSerial);  // kept means kept
        EXPECT_EQ(data.Exif("Exif.Image.Copyright"), kCopyright);
        if (std::string(format) != "webp") {  // the library writes no XMP into WebP
            EXPECT_EQ(data.Xmp("Xmp.exif.PixelXDimension"), "200");
            EXPECT_EQ(data.Xmp("Xmp.exif.GPSLatitude"), "69,38.0N");
        }
        // The library's own text copies of the source's EXIF values in PNG would still say 400.
        EXPECT_FALSE(Contains(Bytes(out), "tEXtexif:"));
    }
}

// A maker note's preview is a copy of the source's picture, as the EXIF thumbnail is; kept
// metadata loses both, and the rest of every maker note stays.
TEST_F(OutputChoicesTest, KeptMetadataLosesMakerNotePreviewsOnly)
{
    const MakerNoteCase kNotes[] = {
        {"CASIO COMPUTER CO.,LTD.", {{"Exif.Casio2.Quality", "2"}}, "Exif.Casio2.PreviewImage"},
        {"NIKON CORPORATION", {{"Exif.Nikon3.Quality", "FINE"}}, "Exif.NikonPreview.JPEGInterchangeFormat",
         "Exif.NikonPreview.JPEGInterchangeFormatLength"},
        {"Canon", {{"Exif.Canon.OwnerName", "Ada"}}},
    };
    const std::string preview = Bytes(Make("preview.jpg", {"-size", "32x24", "xc:orange"}));
    Format("jpg");
    for (const MakerNoteCase& note : kNotes) {
        SCOPED_TRACE(note.make);
        const std::string photo = Photo("camera.jpg");
        AddMakerNote(photo, note, preview);
        ASSERT_EQ(PreviewCount(photo), note.previewKey ? 1u : 0u);
        const std::string out = ConvertOne(photo);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(PreviewCount(out), 0u);
        const Metadata data = MetadataOf(out);
        if (note.previewKey) {
            EXPECT_TRUE(data.Exif(note.previewKey).empty());
        }
        for (const auto& [key, value] : note.tags)
            EXPECT_EQ(data.Exif(key), value) << key;
        EXPECT_EQ(data.Exif("Exif.Image.Make"), note.make);
        std::filesystem::remove(out);
    }
}

TEST_F(OutputChoicesTest, RemovingMetadataKeepsOnlyTheProfileAndTheCopyright)
{
    const std::string photo = CameraPhoto();
    const std::string sourceProfile = MetadataOf(photo).profile;
    ASSERT_FALSE(sourceProfile.empty());
    options.metadata = MetadataPolicy::Remove;
    for (const char* format : {"jpg", "png", "webp", "tif"}) {
        SCOPED_TRACE(format);
        Format(format);
        const std::string out = ConvertOne(photo);
        ASSERT_FALSE(out.empty());
        const std::string bytes = Bytes(out);
        for (const char* secret : {kSerial, kCity, kComment, "69,38", "Examplecam", "GPS"})
            EXPECT_FALSE(Contains(bytes, secret)) << secret;
        const Metadata data = MetadataOf(out);
        EXPECT_TRUE(data.Exif("Exif.GPSInfo.GPSLatitude").empty());
        EXPECT_TRUE(data.Xmp("Xmp.exif.GPSLatitude").empty());
        EXPECT_TRUE(data.Iptc("Iptc.Application2.City").empty());
        EXPECT_TRUE(data.comment.empty());
        EXPECT_FALSE(data.HasThumbnail());
        EXPECT_EQ(data.profile, sourceProfile);
        EXPECT_EQ(data.Exif("Exif.Image.Copyright"), kCopyright);
        EXPECT_TRUE(Contains(data.Xmp("Xmp.dc.rights"), kCopyright));
        if (std::string(format) != "webp") {  // WebP has no place for IPTC
            EXPECT_EQ(data.Iptc("Iptc.Application2.Copyright"), kCopyright);
        }
    }
}

TEST_F(OutputChoicesTest, RemovingAllTakesColoursToSrgbFirst)
{
    const std::string photo = CameraPhoto();
    options.metadata = MetadataPolicy::RemoveAll;
    Format("png");
    const std::string out = ConvertOne(photo);
    ASSERT_FALSE(out.empty());
    const Metadata data = MetadataOf(out);
    EXPECT_TRUE(data.profile.empty());
    EXPECT_TRUE(data.exif.empty());
    EXPECT_TRUE(data.xmp.empty());
    EXPECT_TRUE(data.iptc.empty());
    EXPECT_FALSE(Contains(Bytes(out), kCopyright));

    // Without its profile a wide-gamut picture would show dull: its samples went to sRGB.
    const std::string reference = Make("reference.png", {photo, "-resize", "200x150!", "-profile", kSrgb});
    const Rgb seen = PixelAt(out, 100, 75);
    const Rgb expected = PixelAt(reference, 100, 75);
    EXPECT_NEAR(seen.red, expected.red, 3);
    EXPECT_NEAR(seen.green, expected.green, 3);
    EXPECT_NEAR(seen.blue, expected.blue, 3);
}

// A wide-gamut mid green shows in sRGB with other samples; untouched, a viewer that ignores
// profiles would show it duller.
TEST_F(OutputChoicesTest, ConvertingToSrgbGoesThroughTheEmbeddedProfile)
{
    const std::string source = Make("wide.png", {"-size", "40x40", "xc:rgb(60,120,60)", "-profile", kWideGamut});
    const std::string reference = Make("reference.png", {source, "-profile", kSrgb});
    const Rgb inSrgb = PixelAt(reference, 5, 5);
    ASSERT_GT(std::abs(inSrgb.green - 120) + std::abs(inSrgb.red - 60), 10);  // the case shows the fault

    record.resize = 0;
    Format("png");
    const std::string kept = ConvertOne(source);
    EXPECT_EQ(PixelAt(kept, 5, 5).green, 120);
    EXPECT_EQ(MetadataOf(kept).profile, Bytes(kWideGamut));

    std::filesystem::remove(kept);
    options.toSrgb = true;
    const std::string converted = ConvertOne(source);
    const Rgb seen = PixelAt(converted, 5, 5);
    EXPECT_NEAR(seen.red, inSrgb.red, 1);
    EXPECT_NEAR(seen.green, inSrgb.green, 1);
    EXPECT_NEAR(seen.blue, inSrgb.blue, 1);
    EXPECT_EQ(MetadataOf(converted).profile, Bytes(kSrgb));
}

}  // namespace
