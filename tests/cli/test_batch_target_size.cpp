// Outputs within --max-bytes, through real conversions: the highest quality that fits is chosen
// and reported, and a picture that cannot come within the limit is written at the floor with a
// warning, or fails, as the user chose.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "core/imaging/imaging_bridge.h"
#include "kestrova_batch_test.h"

namespace {

class TargetSizeTest : public KestrovaBatchTest {
protected:
    // A photo-like picture: smooth shading, hard edges and fine noise, stored as a JPEG.
    std::string Photo()
    {
        const std::string path = dir.Path("in/photo.jpg");
        std::filesystem::create_directories(dir.Path("in"));
        EXPECT_TRUE(RunConvertCommand({"convert", "-size", "800x600", "gradient:orange-navy", "-fill", "white", "-draw",
                                       "circle 300,250 300,100", "-fill", "black", "-draw", "rectangle 50,450 750,480",
                                       "-seed", "7", "-attenuate", "0.2", "+noise", "Gaussian", "-quality", "95", path}));
        return path;
    }
    // The photo with a long copyright notice, which --strip writes back after the picture is
    // encoded: bytes the encoder never sees, and the final file must still be within the limit.
    std::string CopyrightedPhoto()
    {
        const std::string path = dir.Path("in/copyrighted.jpg");
        std::filesystem::copy_file(Photo(), path, std::filesystem::copy_options::overwrite_existing);
        const auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Copyright"] = std::string(6000, 'c');
        image->xmpData()["Xmp.dc.rights"] = "lang=\"x-default\" " + std::string(6000, 'x');
        image->writeMetadata();
        return path;
    }
    // Random noise, which no quality of a lossy writer squeezes into a few kilobytes.
    std::string Noise()
    {
        const std::string path = dir.Path("in/noise.png");
        std::filesystem::create_directories(dir.Path("in"));
        EXPECT_TRUE(RunConvertCommand({"convert", "-size", "300x300", "xc:gray", "-seed", "5", "+noise", "Random", path}));
        return path;
    }
    Outcome Convert(const std::string& source, const std::string& format, const std::vector<std::string>& flags)
    {
        std::vector<std::string> args{"--settings", settings, "--no-resize", "--format", format,
                                      "--overwrite", "yes", "--progress", "jsonl"};
        args.insert(args.end(), flags.begin(), flags.end());
        args.push_back(source);
        return Run(args);
    }
    static std::uintmax_t Bytes(const std::string& path) { return std::filesystem::file_size(path); }
    // The quality the finished event reports; -1 when it has none.
    static int ReportedQuality(const Outcome& outcome)
    {
        std::smatch match;
        if (!std::regex_search(outcome.out, match, std::regex("\"event\":\"finished\".*\"quality\":([0-9]+)")))
            return -1;
        return std::stoi(match[1]);
    }

    std::string settings;
    void SetUp() override
    {
        KestrovaBatchTest::SetUp();
        settings = SaveRecord();
    }
};

// Each output is at most the limit, and one quality more would not be: the search found the
// highest that fits, and reports it.
TEST_F(TargetSizeTest, PhotosComeWithinTheLimitAtTheHighestQualityThatFits)
{
    const std::string plain = Photo();
    const std::string copyrighted = CopyrightedPhoto();
    const struct {
        const char* format;
        std::vector<std::string> flags;
        std::uintmax_t limit;
        const std::string& photo;
    } cases[] = {
        {"jpg", {"--max-bytes", "40K"}, 40000, plain},
        {"jpg", {"--max-bytes", "25000", "--keep-metadata", "--progressive"}, 25000, plain},
        {"jpg", {"--max-bytes", "30K", "--strip"}, 30000, copyrighted},
        {"webp", {"--max-bytes", "20k"}, 20000, plain},
        {"webp", {"--max-bytes", "12K", "--strip"}, 12000, plain},
    };
    for (const auto& c : cases) {
        const std::string& photo = c.photo;
        const std::string name = std::string(c.format) + " " + Joined(c.flags) + photo;
        const std::string output = Out(std::filesystem::path(photo).stem().string() + "." + c.format);
        const Outcome sized = Convert(photo, c.format, c.flags);
        ASSERT_EQ(sized.exitCode, 0) << name << sized.err;
        const int quality = ReportedQuality(sized);
        ASSERT_GE(quality, 30) << name << sized.out;
        ASSERT_LT(quality, 90) << name << ": the limit is below the file at the top quality";
        EXPECT_LE(Bytes(output), c.limit) << name;
        const std::uintmax_t written = Bytes(output);
        std::vector<std::string> fixed(c.flags.begin() + 2, c.flags.end());
        fixed.insert(fixed.end(), {"--quality", std::to_string(quality)});
        ASSERT_EQ(Convert(photo, c.format, fixed).exitCode, 0) << name;
        EXPECT_EQ(Bytes(output), written) << name << ": the file kept is the one the search chose";
        fixed.back() = std::to_string(quality + 1);
        ASSERT_EQ(Convert(photo, c.format, fixed).exitCode, 0) << name;
        EXPECT_GT(Bytes(output), c.limit) << name << ": quality " << quality + 1 << " fits too";
    }
}

// Where the top quality fits, it is written: the format's quality when set, else 90.
TEST_F(TargetSizeTest, ALimitAboveTheFileKeepsTheTopQuality)
{
    const std::string photo = Photo();
    EXPECT_EQ(ReportedQuality(Convert(photo, "jpg", {"--max-bytes", "10M"})), 90);
    EXPECT_EQ(ReportedQuality(Convert(photo, "webp", {"--max-bytes", "10M", "--quality", "70"})), 70);
    // Other formats are written as without a limit, and report no quality.
    const Outcome png = Convert(photo, "png", {"--max-bytes", "1K"});
    EXPECT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(ReportedQuality(png), -1);
    EXPECT_GT(Bytes(Out("photo.png")), 1000u);
}

// Noise misses any small limit: written at the floor with a warning that gives its size, or,
// where the user chose so, not written at all.
TEST_F(TargetSizeTest, APictureThatCannotComeWithinTheLimitIsWrittenAtTheFloorOrFails)
{
    const std::string noise = Noise();
    for (const auto& [format, floor] : {std::pair{"jpg", 30}, std::pair{"webp", 45}}) {
        const std::string output = Out(std::string("noise.") + format);
        const Outcome warned =
            Convert(noise, format, {"--max-bytes", "5K", "--min-quality", std::to_string(floor), "--verbose"});
        ASSERT_EQ(warned.exitCode, 0) << format << warned.err;
        EXPECT_EQ(ReportedQuality(warned), floor) << format;
        ASSERT_TRUE(std::filesystem::exists(output)) << format;
        const std::string words = std::to_string(Bytes(output)) + " bytes even at the lowest quality, over the limit "
                                  "of 5000 bytes";
        EXPECT_NE(warned.err.find("kestrova-batch: warning: " + noise + ": written at quality " +
                                  std::to_string(floor) + ", " + words),
                  std::string::npos)
            << format << warned.err;
        EXPECT_NE(warned.out.find("\"warning\":\"" + words + "\""), std::string::npos) << format << warned.out;
        // Written at the floor: the same file a fixed run at that quality gives.
        const std::uintmax_t atFloor = Bytes(output);
        ASSERT_EQ(Convert(noise, format, {"--quality", std::to_string(floor)}).exitCode, 0);
        EXPECT_EQ(Bytes(output), atFloor) << format;

        std::filesystem::remove(output);
        const Outcome failed = Convert(noise, format, {"--max-bytes", "5K", "--min-quality", std::to_string(floor),
                                                       "--size-miss", "fail"});
        EXPECT_NE(failed.exitCode, 0) << format;
        EXPECT_FALSE(std::filesystem::exists(output)) << format;
        EXPECT_NE(failed.err.find("not converted: " + noise + ": " + words), std::string::npos) << format << failed.err;
    }
}

}  // namespace
