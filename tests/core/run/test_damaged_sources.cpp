// Damaged sources fail with the decoder's own reason, the same in a decoding worker as in this
// process: never as memory the file did not need, nor without a word.
#include <algorithm>
#include <functional>

#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/failures/failure_text.h"

namespace {

// Where each segment of a JPEG starts, in file order, with its marker; a scan's segment runs on
// over its entropy-coded data up to the next marker.
struct Segment {
    unsigned char marker;
    std::size_t at;
    std::size_t end;
};

std::vector<Segment> SegmentsOf(const std::string& jpeg)
{
    const auto byte = [&jpeg](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    std::vector<Segment> segments;
    for (std::size_t at = 2; at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xD9;) {
        std::size_t end = at + 2 + (byte(at + 2) << 8 | byte(at + 3));
        if (byte(at + 1) == 0xDA)
            while (end + 1 < jpeg.size() &&
                   !(byte(end) == 0xFF && byte(end + 1) != 0 && (byte(end + 1) < 0xD0 || byte(end + 1) > 0xD7)))
                ++end;
        segments.push_back({byte(at + 1), at, end});
        at = end;
    }
    return segments;
}

Segment Last(const std::vector<Segment>& segments, unsigned char marker)
{
    return *std::find_if(segments.rbegin(), segments.rend(), [marker](const Segment& s) { return s.marker == marker; });
}

// Seventy comments, each after a different number of stray bytes: an intact picture whose
// decoder warns of every one, more than the library records for a call.
std::string WithStrayBytes(const std::string& jpeg)
{
    const std::string comment("\xFF\xFE\x00\x02", 4);
    std::string junk = comment;
    for (std::size_t stray = 1; stray <= 70; ++stray)
        junk += std::string(stray, '\0') + comment;
    return jpeg.substr(0, 2) + junk + jpeg.substr(2);
}

std::string CutToTwoThirds(const std::string& jpeg)
{
    return jpeg.substr(0, jpeg.size() * 2 / 3);
}

// The Huffman table of a later scan (past what a header read sees) claiming more codes than it
// holds.
std::string WithBogusLaterHuffmanTable(std::string jpeg)
{
    jpeg[Last(SegmentsOf(jpeg), 0xC4).at + 5] = '\xFF';
    return jpeg;
}

// The last scan of a progressive JPEG over and over: far more scans than its reader takes.
std::string WithTooManyScans(const std::string& jpeg)
{
    const Segment scan = Last(SegmentsOf(jpeg), 0xDA);
    std::string repeated;
    for (int i = 0; i < 1100; ++i)
        repeated += jpeg.substr(scan.at, scan.end - scan.at);
    return jpeg.substr(0, scan.end) + repeated + jpeg.substr(scan.end);
}

// A run of 0xFF bytes a third of the way into the coded picture, where no code of a fax starts.
std::string WithBrokenFaxCodes(std::string tiff)
{
    const auto directory = static_cast<std::size_t>(static_cast<unsigned char>(tiff[4]) |
                                                    static_cast<unsigned char>(tiff[5]) << 8);
    tiff.replace(8 + (directory - 8) / 3, 6, 6, '\xFF');
    return tiff;
}

struct DamagedCase {
    const char* name;
    const char* extension;
    std::vector<std::string> make;  // the library's arguments that write the intact picture
    std::function<std::string(const std::string&)> damage;
    std::string reason;  // the whole reason, or how it starts where the library's words follow
};

class DamagedSourcesTest : public ConvertFixture {
protected:
    void TearDown() override
    {
        DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{}));
        ConvertFixture::TearDown();
    }
};

// Among them the cases a worker used to fail as needing more memory: the library gives the type
// of a resource limit to its cap on the warnings one call records, which these files meet.
TEST_F(DamagedSourcesTest, ReasonsAreTheDecodersOwnInAWorkerAndInThisProcessAlike)
{
    const std::vector<std::string> cmyk = {"-size", "100x100", "gradient:red-blue", "-colorspace", "CMYK"};
    const std::vector<std::string> oddSampled = {"-size", "97x93", "gradient:red-blue", "-sampling-factor", "2x1"};
    const auto progressive = [](std::vector<std::string> make) {
        make.insert(make.end(), {"-interlace", "JPEG"});
        return make;
    };
    const DamagedCase cases[] = {
        {"stray bytes before seventy markers", ".jpg", oddSampled, WithStrayBytes, "its data is damaged"},
        {"a CMYK JPEG cut short after them", ".jpg", cmyk,
         [](const std::string& jpeg) { return WithStrayBytes(CutToTwoThirds(jpeg)); }, "its data is damaged"},
        {"a progressive CMYK JPEG with a bogus later table", ".jpg", progressive(cmyk), WithBogusLaterHuffmanTable,
         "Bogus Huffman table definition `"},
        {"an odd-subsampled progressive JPEG with a bogus later table", ".jpg", progressive(oddSampled),
         WithBogusLaterHuffmanTable, "Bogus Huffman table definition `"},
        {"a progressive JPEG of too many scans", ".jpg", progressive({"-size", "16x16", "gradient:red-blue"}),
         WithTooManyScans, "too many progressive scans: the JPEG is damaged or made to tie up its reader"},
        {"a G4 TIFF with broken codes", ".tif",
         {"-size", "200x200", "gradient:", "-swirl", "300", "-monochrome", "-compress", "Group4"}, WithBrokenFaxCodes,
         "Bad code word at line "},
    };
    std::vector<std::string> sources;
    for (const DamagedCase& c : cases) {
        sources.push_back(In("damaged" + std::to_string(sources.size()) + c.extension));
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.make.begin(), c.make.end());
        args.push_back(sources.back());
        ASSERT_TRUE(RunConvertCommand(args)) << c.name;
        ASSERT_TRUE(WriteFileBytes(sources.back(), c.damage(ReadFileBytes(sources.back())))) << c.name;
    }
    // The library keeps some 17 KB of every TIFF it fails to decode, which LeakSanitizer reports
    // at the end of the process that decoded it: under it, this process leaves the TIFF (the last
    // case) out.
    const std::size_t inProcess = kAddressSanitizerBuild ? sources.size() - 1 : sources.size();
    const struct {
        const char* where;
        DecoderPool::Factory factory;
        std::size_t files;
    } decoders[] = {
        {"in this process", [] { return std::make_unique<InProcessDecoder>(); }, inProcess},
        {"in a worker", DecoderPool::Workers(WorkerLimits{}), sources.size()},
    };
    std::vector<std::string> first;
    for (const auto& [where, factory, files] : decoders) {
        SCOPED_TRACE(where);
        DecoderPool::Shared().Replace(factory);
        target = RecordingObserver();
        Run({sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(files)});
        ASSERT_EQ(target.finished.size(), files);
        std::vector<std::string> reasons;
        for (std::size_t i = 0; i < files; ++i) {
            reasons.push_back(FailureText(target.finished[i].failure));
            EXPECT_TRUE(reasons.back().starts_with(cases[i].reason)) << cases[i].name << ": " << reasons.back();
        }
        EXPECT_EQ(target.summary->failed, static_cast<int>(files));
        if (first.empty())
            first = reasons;
        else
            EXPECT_EQ(std::vector<std::string>(reasons.begin(), reasons.begin() + static_cast<std::ptrdiff_t>(inProcess)),
                      first);
    }
}

}  // namespace
