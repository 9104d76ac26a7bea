// kestrova-batch names after each photo: its own folder and when it was taken, the camera's EXIF
// date, else the file's time, in UTC for shares.
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include <exiv2/exiv2.hpp>

#include "kestrova_batch_test.h"
#include "support/test_images.h"

namespace {

namespace fs = std::filesystem;

// 2 January 2024, 03:04:05 UTC.
constexpr std::time_t kFileTime = 1704164645;

struct Photo {
    const char* path;
    const char* original;  // DateTimeOriginal; null for none
    const char* created;   // CreateDate (DateTimeDigitized); null for none
    const char* name;      // what "$F_$CY$CM$CD-$CH$CN$CS_*" makes of it: the folder as it stands
};

// Every folder numbers its files from IMG_0001; one photo has no EXIF date at all.
const Photo kCamera[] = {
    {"2023/trip-a/IMG_0001", "2023:07:14 18:03:09", "2023:07:14 18:03:10", "trip-a_20230714-180309_IMG_0001"},
    {"2023/trip-a/IMG_0002", "2023:07:15 09:00:00", nullptr, "trip-a_20230715-090000_IMG_0002"},
    {"2023/trip-b/IMG_0001", nullptr, "2023:08:01 12:30:45", "trip-b_20230801-123045_IMG_0001"},
    {"2024/home/IMG_0001", nullptr, nullptr, "home_20240102-030405_IMG_0001"},
    {"2024/IMG_0001", "2024:05:06 07:08:09", nullptr, "2024_20240506-070809_IMG_0001"},
};

class PhotoNamesTest : public KestrovaBatchTest {
protected:
    void SetUp() override
    {
        KestrovaBatchTest::SetUp();
        for (const Photo& photo : kCamera) {
            const std::string path = dir.Path("in/camera/" + std::string(photo.path) + ".jpg");
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(WriteTestImage(path, 40, 20));
            const auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            if (photo.original)
                image->exifData()["Exif.Photo.DateTimeOriginal"] = photo.original;
            if (photo.created)
                image->exifData()["Exif.Photo.DateTimeDigitized"] = photo.created;
            image->writeMetadata();
            const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        record.changeFolder = 1;
        record.changeFormat = 1;
        SetFieldText(record.outputFormat.extension, "png");
    }
};

// Into one folder, every photo gets a name of its own from its folder and its date, the photo
// without a date its file's time (UTC for a share); the dry run names them alike.
TEST_F(PhotoNamesTest, EveryPhotoIsNamedAfterItsFolderAndItsCaptureTime)
{
    const std::string settings = SaveRecord();
    std::string list;
    for (const Photo& photo : kCamera)
        list += dir.Path("in/camera/" + std::string(photo.path) + ".jpg") + "\n";
    ASSERT_TRUE(WriteFileBytes(dir.Path("list"), list));
    const std::vector<std::string> args{"--settings", settings, "--rename", "$F_$CY$CM$CD-$CH$CN$CS_*",
                                        "--shard", "1/1", "--files-from", dir.Path("list")};
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    const Outcome planned = Run(dry);
    EXPECT_EQ(planned.exitCode, 0) << planned.err;
    const Outcome converted = Run(args);
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(converted.LastLine(), "Succeeds:5, Fails:0");
    for (const Photo& photo : kCamera) {
        const std::string name = std::string(photo.name) + ".png";
        EXPECT_EQ(Width(Out(name)), 10) << name;
        EXPECT_NE(planned.out.find(Out(name) + " (new)"), std::string::npos) << name << "\n" << planned.out;
    }
}

// A pattern stored before the photo tokens came means what it always meant: "$F" and "$CY" are
// text. Given with --rename it is read with them, unless --no-photo-tokens says otherwise.
TEST_F(PhotoNamesTest, AStoredPatternKeepsItsLiteralMeaning)
{
    record.rename = 1;
    SetFieldText(record.renamePattern, "$F_$CY_*");
    const std::string settings = SaveRecord();
    const std::string photo = dir.Path("in/camera/2024/IMG_0001.jpg");
    EXPECT_EQ(Run({"--settings", settings, photo}).exitCode, 0);
    EXPECT_EQ(Width(Out("$F_$CY_IMG_0001.png")), 10);
    EXPECT_EQ(Run({"--settings", settings, "--rename", "$F_$CY_*", photo}).exitCode, 0);
    EXPECT_EQ(Width(Out("2024_2024_IMG_0001.png")), 10);
    EXPECT_EQ(Run({"--settings", settings, "--rename", "$F-$CY-*", "--no-photo-tokens", photo}).exitCode, 0);
    EXPECT_EQ(Width(Out("$F-$CY-IMG_0001.png")), 10);
}

}  // namespace
