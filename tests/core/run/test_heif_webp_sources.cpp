// Sources in the formats of phones and the web, HEIC, AVIF and WebP: listed, found in dropped
// folders and converted like any other picture, and a turned phone picture comes out upright.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <magick/MagickCore.h>

#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "core/files/loader.h"
#include "core/imaging/source_file.h"
#include "support/turned_heic.h"

namespace {

// A HEIC the library writes, whose container then says it is `width` x `height`: each image
// spatial extent box ("ispe": version and flags, then the width and height, big-endian) is changed.
bool WriteForgedHeic(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    if (!RunConvertCommand({"convert", "-size", "16x16", "xc:red", path}))
        return false;
    std::string bytes = ReadFileBytes(path);
    int forged = 0;
    for (auto box = bytes.find("ispe"); box != std::string::npos && box + 16 <= bytes.size();
         box = bytes.find("ispe", box + 1), ++forged)
        for (int i = 0; i < 4; ++i) {
            bytes[box + 8 + i] = static_cast<char>(width >> (24 - 8 * i));
            bytes[box + 12 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
    return forged > 0 && WriteFileBytes(path, bytes);
}

// Lossy coders move colours a little, and most near an edge; the points tested lie well inside
// their areas.
bool Near(const Rgb& a, const Rgb& b)
{
    constexpr int kTolerance = 48;
    return std::abs(a.red - b.red) <= kTolerance && std::abs(a.green - b.green) <= kTolerance &&
           std::abs(a.blue - b.blue) <= kTolerance;
}

std::optional<std::uint32_t> ReadNumber(std::string_view bytes, std::size_t at, int size, bool bigEndian)
{
    if (at + size > bytes.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// The Orientation tag (0x0112) in the first directory of a TIFF-laid EXIF block.
std::optional<int> TiffOrientation(std::string_view tiff)
{
    const bool big = tiff.starts_with("MM");
    const std::optional<std::uint32_t> directory = ReadNumber(tiff, 4, 4, big);
    const std::optional<std::uint32_t> count = directory ? ReadNumber(tiff, *directory, 2, big) : std::nullopt;
    for (std::uint32_t i = 0; count && i < *count; ++i) {
        const std::size_t entry = *directory + 2 + 12 * i;
        if (ReadNumber(tiff, entry, 2, big) == 0x0112u) {
            const std::optional<std::uint32_t> value = ReadNumber(tiff, entry + 8, 2, big);
            return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The EXIF orientation a JPEG (its "Exif" block) or a PNG (its eXIf chunk) tells viewers to turn
// the picture by; nothing when it tells none. Read from the bytes: the library's PNG reader
// ignores eXIf, which browsers follow.
std::optional<int> ExifOrientation(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    for (const std::string_view lead : {std::string_view("Exif\0\0", 6), std::string_view("eXIf")}) {
        const std::size_t at = bytes.find(lead);
        if (at != std::string::npos)
            return TiffOrientation(std::string_view(bytes).substr(at + lead.size()));
    }
    return std::nullopt;
}

struct Probe {
    int x;
    int y;
    Rgb colour;
};

void ExpectColours(const std::string& path, const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes) {
        const Rgb colour = PixelAt(path, probe.x, probe.y);
        ASSERT_NE(colour.red, -1) << path;
        EXPECT_TRUE(Near(colour, probe.colour))
            << path << " at " << probe.x << "," << probe.y << ": " << colour << ", not " << probe.colour;
    }
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kLime{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

// A WebP as some phones and editors leave it: EXIF saying to turn the picture a quarter clockwise,
// and an XMP packet saying the same that is not well-formed XML (an end tag that closes no element),
// which the library rejects ("CorruptImageProfile").
bool AddTurnAndDamagedXmp(const std::string& path)
{
    try {
        const auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = std::uint16_t(6);
        image->xmpData()["Xmp.tiff.Orientation"] = "6";
        image->writeMetadata();
    } catch (const std::exception&) {
        return false;
    }
    std::string bytes = ReadFileBytes(path);
    const std::size_t end = bytes.find("</rdf:RDF>");
    if (end == std::string::npos)
        return false;
    bytes.replace(end, 10, "</rdf:RDX>");
    return WriteFileBytes(path, bytes);
}

// Each format under a name a phone, a camera or a web page gives it; the library writes each one
// itself. ".heif" is not a name the library knows a coder by: it goes by the file's content.
struct SourceCase {
    const char* name;
    const char* coder;   // the library's coder that writes it
    const char* listed;  // the format the list shows
};

constexpr SourceCase kSources[] = {
    {"IMG_0001.HEIC", "HEIC", "HEIC"},
    {"camera.heif", "HEIC", "HEIC"},
    {"still.avif", "AVIF", "AVIF"},
    {"web.webp", "WEBP", "WEBP"},
};

class HeifWebpSourcesTest : public ConvertFixture {
protected:
    // A 48x32 picture in four coloured quarters, red and lime above, blue and yellow below.
    static bool WriteQuarters(const std::string& path, const std::string& coder)
    {
        return RunConvertCommand({"convert", "-size", "24x16", "xc:red", "xc:lime", "+append", "(", "-size",
                                  "24x16", "xc:blue", "xc:yellow", "+append", ")", "-append", coder + ":" + path});
    }

    std::vector<std::string> MakeEachSource(const std::string& folder)
    {
        std::vector<std::string> files;
        for (const SourceCase& source : kSources) {
            files.push_back(folder + "/" + source.name);
            EXPECT_TRUE(WriteQuarters(files.back(), source.coder)) << source.name;
        }
        return files;
    }
};

TEST_F(HeifWebpSourcesTest, EachIsListedWithItsSizeAndFormatAndConvertsToPng)
{
    const std::vector<std::string> files = MakeEachSource(In());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string whyNot;
        const std::optional<FileEntry> row = ReadFileEntry(files[i], QLocale::c(), &whyNot);
        ASSERT_TRUE(row) << files[i] << ": " << whyNot;
        EXPECT_EQ(row->szInfoText, std::string("48x32 ") + kSources[i].listed);
    }

    record.newWidth = 24;
    record.newHeight = 24;
    Run(files);
    EXPECT_EQ(target.Succeeded(), static_cast<int>(files.size()));
    for (const SourceCase& source : kSources) {
        const std::string output = Out(std::filesystem::path(source.name).stem().string() + ".png");
        EXPECT_EQ(Width(output), 24) << output;
        EXPECT_EQ(Height(output), 16) << output;
        ExpectColours(output, {{6, 4, kRed}, {18, 4, kLime}, {6, 12, kBlue}, {18, 12, kYellow}});
    }
}

// What the loader reports as it goes is not what these tests look at.
class NoLoadObserver : public LoadObserver {
public:
    void FileCount(std::size_t) override {}
    void FileStarted(const std::string&, std::size_t) override {}
};

// Through the whole load: the folder walk, the name filter and the header reads.
TEST_F(HeifWebpSourcesTest, ADroppedFolderBringsEachOfThem)
{
    MakeEachSource(In());
    ASSERT_TRUE(WriteFileBytes(In("notes.txt"), "not a picture"));
    LoadFilesJob job;
    job.paths = {In()};
    NoLoadObserver observer;
    const FileEntryArray rows = LoadFilesThreadProc(std::move(job), observer);
    std::vector<std::string> listed;
    for (const FileEntry& row : rows)
        listed.push_back(row.szPath);
    // The walk takes a folder's entries in byte order: upper case first.
    EXPECT_EQ(listed, (std::vector<std::string>{In("IMG_0001.HEIC"), In("camera.heif"), In("still.avif"),
                                                In("web.webp")}));
}

// A phone's picture taken upright with the camera turned: libheif turns the stored pixels by the
// container's rotation as it decodes them, and the EXIF block says the same turn. It must be
// turned once, and no output may tell a viewer to turn it again.
TEST_F(HeifWebpSourcesTest, ATurnedPhonePictureIsTurnedOnceAndComesOutUpright)
{
    const std::string source = In("turned.heic");
    ASSERT_TRUE(WriteTurnedHeic(source, 48, 32, 12));
    const std::optional<FileEntry> row = ReadFileEntry(source);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->szInfoText, "32x48 HEIC");
    // The header is read from this ping: its orientation must describe the pixels as the coder
    // hands them over, already turned, or a run would turn them again.
    const ImagePtr header = ProbeImage(source, true);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->orientation == UndefinedOrientation || header->orientation == TopLeftOrientation)
        << header->orientation;

    record.newWidth = 16;
    record.newHeight = 24;
    for (const char* format : {"jpg", "png"}) {
        SCOPED_TRACE(format);
        SetFieldText(record.outputFormat.extension, format);
        target = RecordingObserver();
        Run({source});
        ASSERT_EQ(target.Succeeded(), 1);
        const std::string output = Out(std::string("turned.") + format);
        EXPECT_EQ(Width(output), 16);
        EXPECT_EQ(Height(output), 24);
        ExpectColours(output, {{13, 3, kRed}, {2, 3, kWhite}, {2, 20, kWhite}, {13, 20, kWhite}});
        EXPECT_EQ(ExifOrientation(output).value_or(1), 1);
    }
}

// The library's WebP coder takes no orientation from EXIF: such a picture came out sideways with
// a tag saying upright. Output and preview show it turned, and the tag says 1 only then.
TEST_F(HeifWebpSourcesTest, ATurnedWebpWithRejectedXmpComesOutUpright)
{
    const std::string source = In("turned.webp");
    ASSERT_TRUE(WriteQuarters(source, "WEBP"));
    ASSERT_TRUE(AddTurnAndDamagedXmp(source));
    LibraryReport report;
    const ImagePtr read = ProbeImage(source, false, &report);
    ASSERT_TRUE(read);  // the case shows the fault: the library sees no turn and drops the XMP
    EXPECT_EQ(read->orientation, UndefinedOrientation);
    EXPECT_EQ(GetImageProfile(read.get(), "xmp"), nullptr);

    const std::optional<FileEntry> row = ReadFileEntry(source);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->szInfoText, "48x32 WEBP");  // as stored, as the list shows every turned photo

    // A quarter turn clockwise puts the lower left (blue) at the top left.
    const std::vector<Probe> upright = {{8, 12, kBlue}, {24, 12, kRed}, {8, 36, kYellow}, {24, 36, kLime}};
    record.resize = 0;
    for (const char* format : {"jpg", "png"}) {
        SCOPED_TRACE(format);
        SetFieldText(record.outputFormat.extension, format);
        target = RecordingObserver();
        Run({source});
        ASSERT_EQ(target.Succeeded(), 1);
        const std::string output = Out(std::string("turned.") + format);
        EXPECT_EQ(Width(output), 32);
        EXPECT_EQ(Height(output), 48);
        ExpectColours(output, upright);
        EXPECT_EQ(ExifOrientation(output).value_or(1), 1);
    }

    const SourceFile file(source);
    const auto preview = DecoderPool::Shared().Acquire()->Preview(file, {0, 0, 100, 100});
    const auto* picture = std::get_if<PreviewPicture>(&preview);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->bitmap.width, 32);
    ASSERT_EQ(picture->bitmap.height, 48);
    for (const Probe& probe : upright) {
        const std::uint32_t pixel = picture->bitmap.pixels[static_cast<std::size_t>(probe.y * 32 + probe.x)];
        EXPECT_TRUE(Near({static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                          static_cast<int>(pixel & 0xFF)},
                         probe.colour))
            << probe.x << "," << probe.y;
    }
}

// HEIC and AVIF decode to YCbCr samples, which the preview pane would show as they stand: a red
// picture green.
TEST_F(HeifWebpSourcesTest, PhonePicturesShowTheirColoursInThePreview)
{
    for (const char* name : {"red.heic", "red.avif"}) {
        ASSERT_TRUE(WriteTestImage(In(name), 32, 32, "xc:red")) << name;
        const SourceFile source(In(name));
        const auto preview = DecoderPool::Shared().Acquire()->Preview(source, {0, 0, 32, 32});
        const auto* picture = std::get_if<PreviewPicture>(&preview);
        ASSERT_TRUE(picture) << name;
        const std::uint32_t pixel = picture->bitmap.pixels[16 * 32 + 16];
        EXPECT_TRUE(Near({static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                          static_cast<int>(pixel & 0xFF)},
                         kRed))
            << name;
    }
}

// A HEIC whose container says another size than its picture has fails, where the convert command
// would stretch the 16 x 16 picture it decodes to the size planned from the container's 64 x 48;
// the same file unforged converts.
TEST_F(HeifWebpSourcesTest, APictureOfAnotherSizeThanItsContainerSaysFails)
{
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "16x16", "xc:red", In("good.heic")}));
    ASSERT_TRUE(WriteForgedHeic(In("forged.heic"), 64, 48));
    std::string whyNot;
    const std::optional<FileEntry> row = ReadFileEntry(In("forged.heic"), QLocale::c(), &whyNot);
    ASSERT_TRUE(row) << whyNot;
    EXPECT_EQ(row->szInfoText, "64x48 HEIC");
    Run({In("good.heic"), In("forged.heic")});
    ASSERT_EQ(target.finished.size(), 2u);
    EXPECT_EQ(target.finished[0].outcome, FileOutcome::Converted);
    EXPECT_EQ(Width(Out("good.png")), 10);
    EXPECT_EQ(target.finished[1].outcome, FileOutcome::Failed);
    EXPECT_EQ(FailureText(target.finished[1].failure),
              "its decoded picture is not the size its header gives (a damaged or forged file)");
    EXPECT_FALSE(std::filesystem::exists(Out("forged.png")));
}

}  // namespace
