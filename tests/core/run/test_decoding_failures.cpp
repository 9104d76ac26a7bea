// A file that breaks its decoder costs only itself: the run goes on around it with exact totals.
#include <filesystem>

#include "support/worker_hooks.h"
#include "convert_fixture.h"
#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "support/raw_png.h"

namespace {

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

}  // namespace
