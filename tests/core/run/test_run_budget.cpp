#include "core/run/run_budget.h"

#include <limits>
#include <thread>

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

#include "core/failures/failure_text.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kPixel = sizeof(PixelPacket);  // 8 bytes in the Q16 build
static_assert(kPixel == 8, "the cases below count in a Q16 build's pixels");

// 8 MiB of memory, 4 MiB of temporary disk in /scratch, 2 MiB of each file's pixels in memory.
RunBudget::Bounds SmallBounds()
{
    return {8 * kMiB, 4 * kMiB, "/scratch", 2 * kMiB};
}

ImageHeader Header(int width, int height, std::size_t frames = 1)
{
    ImageHeader header;
    header.width = width;
    header.height = height;
    header.frames = frames;
    return header;
}

TEST(RunBudget, APicturesPixelsGoToMemoryUpToTheLibrarysLimitAndToDiskBeyond)
{
    const RunBudget budget(SmallBounds());
    ImageHeader cmyk = Header(512, 512);
    cmyk.cmyk = true;
    ImageHeader pages = Header(512, 512, 2);
    pages.pageSizes = {{512, 512}, {100, 10}};  // the first fills the memory limit
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* name;
        ImageHeader header;
        RunBudget::Need expected;
    } cases[] = {
        {"small, in memory", Header(100, 50), {100 * 50 * kPixel, 0}},
        {"frames count each", Header(100, 50, 3), {3 * 100 * 50 * kPixel, 0}},
        {"frames past the library's memory limit go to disk", Header(256, 256, 5),  // four fit in 2 MiB
         {4 * 256 * 256 * kPixel, 256 * 256 * kPixel}},
        {"a picture past the library's memory limit goes to disk whole", Header(1024, 1024), {0, 1024 * 1024 * kPixel}},
        {"CMYK's own channel", cmyk, {0, 512 * 512 * (kPixel + sizeof(IndexPacket))}},
        {"each page at its own size", pages, {512 * 512 * kPixel, 100 * 10 * kPixel}},
        {"a forged header does not wrap round", Header(1 << 30, 1 << 30, std::size_t{1} << 40), {0, kMax}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunBudget::Need need = budget.NeedOf(c.header);
        EXPECT_EQ(need.memoryBytes, c.expected.memoryBytes);
        EXPECT_EQ(need.diskBytes, c.expected.diskBytes);
    }
}

// A JPEG decoded towards a size hint counts at the size its decoder gives (an eighth here), a
// source without one at its full size; a need held within the bounds waits for an empty budget.
TEST(RunBudget, AHintedDecodeCountsAtItsScaleAndANeedPastTheBoundsIsHeldAtThem)
{
    const RunBudget budget(SmallBounds());
    const RunBudget::Need hinted = budget.NeedOf(Header(4000, 3000), SizeI{300, 225});
    EXPECT_EQ(hinted.memoryBytes, 500 * 375 * kPixel);
    EXPECT_EQ(hinted.diskBytes, 0u);
    EXPECT_EQ(budget.NeedOf(Header(4000, 3000)).diskBytes, 4000 * 3000 * kPixel);
    const RunBudget::Need within = budget.Within({9 * kMiB, 5 * kMiB});
    EXPECT_EQ(within.memoryBytes, 8 * kMiB);
    EXPECT_EQ(within.diskBytes, 4 * kMiB);
    EXPECT_FALSE(budget.NeverFits(within));
}

// A need beyond a bound fails at once, naming the bound; one within waits for room.
TEST(RunBudget, ANeedThatCouldNeverFitFailsSayingWhichBound)
{
    RunBudget budget(SmallBounds());
    const std::atomic<bool> carryOn{false};
    const struct {
        const char* name;
        RunBudget::Need need;
        std::string reason;  // empty: room is given
    } cases[] = {
        {"both at their bounds", {8 * kMiB, 4 * kMiB}, {}},
        {"memory", {8 * kMiB + 1, 0},
         "its pixels need about 9 MB of memory, more than the 8 MB free for this run"},
        {"temporary disk", {2 * kMiB, 5 * kMiB},
         "its pixels need about 5 MB of temporary disk space, more than the 4 MB free in /scratch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto room = budget.Reserve(c.need, carryOn);
        EXPECT_EQ(FailureText(budget.NeverFits(c.need)), c.reason);
        if (c.reason.empty()) {
            EXPECT_TRUE(std::holds_alternative<RunBudget::Reservation>(room));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Failure>(room));
        EXPECT_EQ(FailureText(std::get<Failure>(room)), c.reason);
    }
}

// The files converting side by side share the bounds: what one holds, another must wait for.
TEST(RunBudget, FilesShareTheBoundsAndWaitInTheOrderTheyAsked)
{
    RunBudget budget(SmallBounds());
    const RunBudget::Need half{4 * kMiB, 2 * kMiB};
    std::optional<RunBudget::Reservation> first = budget.TryReserve(half);
    ASSERT_TRUE(first);
    std::optional<RunBudget::Reservation> second = budget.TryReserve(half);
    ASSERT_TRUE(second);
    EXPECT_FALSE(budget.TryReserve({1, 0}));
    EXPECT_FALSE(budget.TryReserve({0, 1}));
    first.reset();

    // A file that waits for the whole budget keeps a later one from taking the room given back.
    std::atomic<bool> granted{false};
    const std::atomic<bool> carryOn{false};
    std::thread whole([&] {
        auto room = budget.Reserve({8 * kMiB, 4 * kMiB}, carryOn);
        granted = std::holds_alternative<RunBudget::Reservation>(room);
    });
    while (budget.TryReserve(half)) {
        // the room given back is taken and given back again until the whole file waits in line
    }
    EXPECT_FALSE(granted);
    second.reset();
    whole.join();
    EXPECT_TRUE(granted);
    EXPECT_TRUE(budget.TryReserve({8 * kMiB, 4 * kMiB}));
}

TEST(RunBudget, AnAbandonedFileStopsWaitingAndLetsTheNextOneIn)
{
    RunBudget budget(SmallBounds());
    std::optional<RunBudget::Reservation> held = budget.TryReserve({8 * kMiB, 0});
    ASSERT_TRUE(held);
    const std::atomic<bool> abandon{true};
    auto room = budget.Reserve({1, 0}, abandon);
    ASSERT_TRUE(std::holds_alternative<Failure>(room));
    EXPECT_EQ(std::get<Failure>(room).kind, FailureKind::Stopped);
    held.reset();
    EXPECT_TRUE(budget.TryReserve({1, 0}));
}

}  // namespace
