// The capture dates a plan names outputs after: read from every format by one metadata reader,
// with the file's time where a photo has none, and kept for the file's conversion.
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include "core/decoding/in_process_decoder.h"
#include "core/decoding/known_headers.h"
#include "core/imaging/source_file.h"
#include "core/run/capture_times.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/turned_heic.h"

namespace {

constexpr const char* kOriginal = "2019:06:01 07:08:09";
constexpr CaptureTime kOriginalTime{2019, 6, 1, 7, 8, 9};
constexpr const char* kCreated = "2020:11:12 13:14:15";
constexpr CaptureTime kCreatedTime{2020, 11, 12, 13, 14, 15};

// A camera's EXIF with the dates given (null for none), makers' notes among them.
Exiv2::ExifData CameraExif(const char* original, const char* created)
{
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Canon";
    exif["Exif.Canon.OwnerName"] = "Someone";
    exif["Exif.Image.DateTime"] = "2001:01:01 01:01:01";  // when it was last edited: no capture date
    if (original)
        exif["Exif.Photo.DateTimeOriginal"] = original;
    if (created)
        exif["Exif.Photo.DateTimeDigitized"] = created;
    return exif;
}

bool WriteWithExif(const std::string& path, const Exiv2::ExifData& exif, Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    if (path.ends_with(".heic")) {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, order, exif);
        return WriteHeicWithExif(path, 16, 16, blob);
    }
    if (!WriteTestImage(path, 32, 24))
        return false;
    const auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    image->setByteOrder(order);
    image->setExifData(exif);
    image->writeMetadata();
    return true;
}

// 4 March 2021, 05:06:07 UTC.
constexpr std::time_t kFileTime = 1614834367;
constexpr CaptureTime kFileTimeUtc{2021, 3, 4, 5, 6, 7};

bool SetFileTime(const std::string& path)
{
    const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

TEST(CaptureDatesTest, EveryFormatGivesTheDateItsExifHolds)
{
    const TempDir dir;
    const struct {
        const char* name;
        const char* original;
        const char* created;
        Exiv2::ByteOrder order;
        CaptureTime expected;
    } cases[] = {
        {"original.jpg", kOriginal, kCreated, Exiv2::littleEndian, kOriginalTime},
        {"created.jpg", nullptr, kCreated, Exiv2::bigEndian, kCreatedTime},
        {"original.png", kOriginal, kCreated, Exiv2::littleEndian, kOriginalTime},
        {"original.tif", kOriginal, nullptr, Exiv2::bigEndian, kOriginalTime},
        {"created.webp", nullptr, kCreated, Exiv2::littleEndian, kCreatedTime},
        {"original.heic", kOriginal, kCreated, Exiv2::bigEndian, kOriginalTime},
        // A camera whose clock was never set writes zeros: the file's time stands in.
        {"zeros.jpg", "0000:00:00 00:00:00", nullptr, Exiv2::littleEndian, kFileTimeUtc},
        {"none.png", nullptr, nullptr, Exiv2::littleEndian, kFileTimeUtc},
        {"none.jpg", nullptr, nullptr, Exiv2::littleEndian, kFileTimeUtc},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        files.push_back(dir.Path(c.name));
        ASSERT_TRUE(WriteWithExif(files.back(), CameraExif(c.original, c.created), c.order)) << c.name;
        ASSERT_TRUE(SetFileTime(files.back()));
    }
    files.push_back(dir.Path("missing.jpg"));
    const std::vector<std::optional<CaptureTime>> times = ReadCaptureTimes(files, true);
    ASSERT_EQ(times.size(), files.size());
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
        EXPECT_EQ(times[i], cases[i].expected) << cases[i].name;
    EXPECT_FALSE(times.back());
}

// A JPEG's EXIF comes with its header, so a load already knows its date; other formats are read
// for it only where a plan asks, and the plan's reads are kept for the conversion.
TEST(CaptureDatesTest, AHeaderReadBringsTheDateWhereItIsFreeAndThePlansReadsAreKept)
{
    const TempDir dir;
    const std::string jpeg = dir.Path("a.jpg");
    const std::string png = dir.Path("b.png");
    ASSERT_TRUE(WriteWithExif(jpeg, CameraExif(kOriginal, nullptr)));
    ASSERT_TRUE(WriteWithExif(png, CameraExif(kOriginal, nullptr)));
    EXPECT_EQ(InProcessDecoder().ReadHeader(SourceFile(jpeg)).header->captured, kOriginal);
    EXPECT_FALSE(InProcessDecoder().ReadHeader(SourceFile(png)).header->captured);
    EXPECT_EQ(InProcessDecoder().ReadDatedHeader(SourceFile(png)).header->captured, kOriginal);

    ReadCaptureTimes({png}, false);
    const std::optional<ImageHeader> kept = KnownHeaders::Shared().Find(SourceFile(png).Status());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->captured, kOriginal);
    EXPECT_EQ(kept->width, 32);
}

}  // namespace
