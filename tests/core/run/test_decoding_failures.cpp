// A file that breaks its decoder costs only itself: the run goes on around it with exact totals.
#include <filesystem>

#include "support/worker_hooks.h"
#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/failures/failure_text.h"
#include "core/run/frame_limits.h"
#include "support/raw_png.h"
#include "support/turned_heic.h"

namespace {

// An environment variable set for the life of one object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnvironment() { unsetenv(m_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
};

// A GIF of `frames` frames of one black pixel, written without the library, whose writer takes
// minutes over a thousand frames.
bool WriteManyFrameGif(const std::string& path, std::size_t frames)
{
    std::string bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);  // 1 x 1, a global table of 2 colours
    bytes += std::string("\x00\x00\x00\xff\xff\xff", 6);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        bytes += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // the frame's place and size
        bytes += std::string("\x02\x02\x44\x01\x00", 5);  // LZW: clear, colour 0, end
    }
    return WriteFileBytes(path, bytes + ";");
}


// A black 24-bit BMP, written without the library, whose limits in this process are lower.
bool WriteBlackBmp(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = row * height;
    std::string bytes = "BM";
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(14 + 40 + pixels, 4);
    put(0, 4);
    put(14 + 40, 4);
    for (const std::uint32_t value : {40u, width, height})
        put(value, 4);
    put(1, 2);   // planes
    put(24, 2);  // bits per pixel
    for (const std::uint32_t value : {0u, pixels, 2835u, 2835u, 0u, 0u})
        put(value, 4);
    return WriteFileBytes(path, bytes + std::string(pixels, '\0'));
}

struct Expected {
    std::string name;
    std::string reason;  // empty: converted
};

class DecodingFailuresTest : public ConvertFixture {
protected:
    void SetUp() override
    {
        ConvertFixture::SetUp();
        record.resize = 1;
        DecoderPool::Shared().Replace(DecoderPool::Workers(ShortLimits()));
    }

    void TearDown() override
    {
        DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{}));
        ConvertFixture::TearDown();
    }

    // Runs over the files of `expected` (made beforehand under in/) one at a time and several side
    // by side: each ends as expected, in list order, and only the converted ones leave an output.
    void RunAndCheck(const std::vector<Expected>& expected)
    {
        std::vector<std::string> files;
        int converted = 0;
        for (const Expected& file : expected) {
            files.push_back(In(file.name));
            converted += file.reason.empty() ? 1 : 0;
        }
        for (const int parallel : kParallelSettings) {
            SCOPED_TRACE(testing::Message() << "parallel " << parallel);
            std::filesystem::remove_all(Out());
            std::filesystem::create_directory(Out());
            target = RecordingObserver();
            parallelFiles = parallel;
            Run(files);
            ASSERT_EQ(target.finished.size(), expected.size());
            std::vector<std::pair<RecordingObserver::Event, int>> events;
            for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
                events.emplace_back(RecordingObserver::Event::Started, i);
                events.emplace_back(RecordingObserver::Event::Finished, i);
                const FileResult& result = target.finished[static_cast<std::size_t>(i)];
                const std::string output = Out(std::filesystem::path(expected[i].name).stem().string() + ".png");
                EXPECT_EQ(result.outcome == FileOutcome::Converted, expected[i].reason.empty()) << expected[i].name;
                EXPECT_EQ(FailureText(result.failure), expected[i].reason) << expected[i].name;
                EXPECT_EQ(std::filesystem::exists(output), expected[i].reason.empty()) << output;
            }
            EXPECT_EQ(target.events, events);
            ASSERT_TRUE(target.summary);
            EXPECT_EQ(target.summary->converted, converted);
            EXPECT_EQ(target.summary->failed, static_cast<int>(expected.size()) - converted);
            EXPECT_TRUE(StagingLeftovers(Out()).empty());
        }
    }
};

TEST_F(DecodingFailuresTest, CrashAndBusyLoopFailOnlyTheirFile)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("crash:crash.png,spin:spin.png");
    DecoderPool::Shared().Replace(DecoderPool::Workers(CpuBoundLimits()));
    const std::vector<Expected> expected = {
        {"a.png", {}},
        {"crash.png", "the decoder crashed (signal 11)"},
        {"b.png", {}},
        {"spin.png", "used more than " + std::to_string(CpuBoundLimits().cpuSeconds) + " s of CPU time per thread"},
        {"c.png", {}},
    };
    for (const Expected& file : expected)
        ASSERT_TRUE(WriteTestImage(In(file.name), 40, 20));
    RunAndCheck(expected);
}

TEST_F(DecodingFailuresTest, BlockedReadFailsOnlyItsFile)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("block:block.png");
    DecoderPool::Shared().Replace(DecoderPool::Workers(BlockedReadLimits()));
    const std::vector<Expected> expected = {
        {"a.png", {}},
        {"block.png", "took longer than " + std::to_string(BlockedReadLimits().wallSeconds) + " s of wall time"},
        {"b.png", {}},
    };
    for (const Expected& file : expected)
        ASSERT_TRUE(WriteTestImage(In(file.name), 40, 20));
    RunAndCheck(expected);
}

// A text chunk that inflates past the memory cap (300 MiB against 256) meets the worker's cap,
// not the machine's: without the cap the file converts.
TEST_F(DecodingFailuresTest, MemoryBombFailsOnlyItsFile)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "no memory cap under AddressSanitizer, which reserves terabytes of address space";
    WorkerLimits limits = ShortLimits();
    limits.cpuSeconds = 120;  // inflating the chunk to learn its size takes seconds before the cap is met
    limits.wallSeconds = 600;
    DecoderPool::Shared().Replace(DecoderPool::Workers(limits));
    for (const char* name : {"a.png", "c.png"})
        ASSERT_TRUE(WriteTestImage(In(name), 40, 20));
    ASSERT_TRUE(WriteRawPng(In("bomb.png"), 8, 8, 300ull * 1024 * 1024));
    RunAndCheck({{"a.png", {}}, {"bomb.png", "the image needs more memory than allowed"}, {"c.png", {}}});
}

// Panoramas and scans past the system policy's 16,000 px convert in the workers, under limits of
// their own that still turn away what goes beyond them.
TEST_F(DecodingFailuresTest, WorkersTakePanoramasWithinTheirOwnLimits)
{
    record.resize = 0;  // fitted into 10 x 10 the panorama would be less than a pixel high
    ASSERT_TRUE(WriteRawPng(In("panorama.png"), 17000, 4));
    ASSERT_TRUE(WriteRawPng(In("tall.png"), 2, 40000));
    // A PNG past the limits is turned away by the decoder without a word; a BMP's reader says why.
    ASSERT_TRUE(WriteBlackBmp(In("beyond.bmp"), 70000, 2));
    RunAndCheck({{"panorama.png", {}},
                 {"tall.png", {}},
                 {"beyond.bmp", "width or height exceeds limit `" + In("beyond.bmp") + "'"}});
}

// What passes a limit of the run fails alone, each with its reason: pixels beyond the temporary disk
// the run may use, too many frames or pages. Files that fit only two at a time convert, waiting for
// room.
TEST_F(DecodingFailuresTest, RunLimitsFailOnlyTheFileThatPassesThem)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    std::filesystem::create_directory(dir.Path("cache"));
    const ScopedEnvironment cache("MAGICK_TMPDIR", dir.Path("cache"));
    // 1 MiB of memory, 2 MiB of disk, 512 KiB of a file's pixels in memory.
    const ScopedEnvironment budget("KESTROVA_TEST_RUN_BUDGET", "1048576,2097152,524288");
    const std::string frames = std::to_string(kMaxAnimationFrames + 1);
    const std::string pages = std::to_string(kMaxPages + 1);
    ASSERT_TRUE(WriteTestImage(In("a.png"), 40, 20));
    for (const char* name : {"mid1.png", "mid2.png", "mid3.png"})
        ASSERT_TRUE(WriteTestImage(In(name), 300, 300));
    ASSERT_TRUE(WriteTestImage(In("large.png"), 600, 600));
    ASSERT_TRUE(WriteManyFrameGif(In("frames.gif"), kMaxAnimationFrames + 1));
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "2x2", "xc:red", "-duplicate", std::to_string(kMaxPages), In("pages.tif")}));
    RunAndCheck({
        {"a.png", {}},
        {"mid1.png", {}},
        {"large.png", "its pixels need about 3 MB of temporary disk space, more than the 2 MB free in " + dir.Path("cache")},
        {"mid2.png", {}},
        {"frames.gif", "it has " + frames + " frames, more than the allowed " + std::to_string(kMaxAnimationFrames)},
        {"mid3.png", {}},
        {"pages.tif", "it has " + pages + " pages, more than the allowed " + std::to_string(kMaxPages)},
    });
}

// The run's budget counts a JPEG that its decoder scales down on the way at that scale, and a
// source without a size hint (PNG, HEIC) at its full decode: of three pictures of one size, only
// the JPEG fits.
TEST_F(DecodingFailuresTest, TheBudgetCountsTheDecodeEachFormatMakes)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    std::filesystem::create_directory(dir.Path("cache"));
    const ScopedEnvironment cache("MAGICK_TMPDIR", dir.Path("cache"));
    // 2 MiB of each; a full 1200 x 900 decode takes about 9 MB, the JPEG's at an eighth 135 kB.
    const ScopedEnvironment budget("KESTROVA_TEST_RUN_BUDGET", "2097152,2097152,2097152");
    ASSERT_TRUE(WriteTestImage(In("photo.jpg"), 1200, 900));
    ASSERT_TRUE(WriteTestImage(In("screen.png"), 1200, 900));
    ASSERT_TRUE(WriteTurnedHeic(In("phone.heic"), 1200, 900, 8));
    const std::string tooLarge = "its pixels need about 9 MB of temporary disk space, more than the 2 MB free in " +
                                 dir.Path("cache");
    RunAndCheck({{"photo.jpg", {}}, {"screen.png", tooLarge}, {"phone.heic", tooLarge}});
}

// In its own process every file shares the one library and its memory and disk limits, which a
// worker has for one file alone: pictures of which only two fit those limits at a time (one in
// memory, one on disk) all convert, each waiting for the room the ones before give back.
TEST_F(DecodingFailuresTest, InProcessFilesTakeTurnsWithinTheLibrarysLimits)
{
    DecoderPool::Shared().Replace([] { return std::make_unique<InProcessDecoder>(); });
    // Each 1600 x 1200 picture takes about 15 MB of pixels.
    constexpr std::pair<ResourceType, MagickSizeType> kLimits[] = {
        {MemoryResource, 16 * 1024 * 1024}, {MapResource, 0}, {DiskResource, 16 * 1024 * 1024}};
    std::vector<MagickSizeType> limits;
    for (const auto& [resource, limit] : kLimits) {
        limits.push_back(GetMagickResourceLimit(resource));
        SetMagickResourceLimit(resource, limit);
    }
    std::vector<Expected> expected;
    for (const char* name : {"a.heic", "b.heic", "c.heic", "d.png", "e.heic"}) {
        ASSERT_TRUE(name[2] == 'p' ? WriteTestImage(In(name), 1600, 1200) : WriteTurnedHeic(In(name), 1600, 1200, 8));
        expected.push_back({name, {}});
    }
    RunAndCheck(expected);
    for (std::size_t i = 0; i < limits.size(); ++i)
        SetMagickResourceLimit(kLimits[i].first, limits[i]);
}

}  // namespace
