#include "core/imaging/library_thread_share.h"

#include <atomic>
#include <optional>
#include <thread>

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

namespace {

std::uint64_t StandingLimit()
{
    return GetMagickResourceLimit(ThreadResource);
}

// The library takes no limit above the one it started with, so the shares below are of 1 and 2
// threads, which a whole of two or more tells apart from it.
constexpr const char* kOneThread = "the library may start only one thread here";

// Shares of one size are held together; the limit comes back once the last of them lets go, and
// the whole stays what it was meanwhile.
TEST(LibraryThreadShare, HoldsTheLimitUntilTheLastHolderLetsGo)
{
    const std::uint64_t whole = StandingLimit();
    if (whole < 2)
        GTEST_SKIP() << kOneThread;
    const std::uint64_t share = 1;
    {
        std::optional<LibraryThreadShare> first(share);
        EXPECT_EQ(StandingLimit(), share);
        {
            const LibraryThreadShare second(share);
            first.reset();
            EXPECT_EQ(StandingLimit(), share);
            EXPECT_EQ(LibraryThreadShare::Whole(), whole);
        }
        EXPECT_EQ(StandingLimit(), whole);
    }
    {
        const LibraryThreadShare none(0);
        EXPECT_EQ(StandingLimit(), whole);
    }
    EXPECT_EQ(StandingLimit(), whole);
}

// A share of another size waits until the one held is let go, then holds its own: the limit never
// changes under a holder.
TEST(LibraryThreadShare, AnotherSizeWaitsForTheHolderToLetGo)
{
    const std::uint64_t whole = StandingLimit();
    if (whole < 2)
        GTEST_SKIP() << kOneThread;
    std::atomic<bool> entered{false};
    std::uint64_t seenInside = 0;
    std::thread other;
    {
        const LibraryThreadShare held(1);
        other = std::thread([&] {
            const LibraryThreadShare share(2);
            entered = true;
            seenInside = StandingLimit();
        });
        std::this_thread::yield();
        EXPECT_FALSE(entered);
        EXPECT_EQ(StandingLimit(), 1);
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(seenInside, 2);
    EXPECT_EQ(StandingLimit(), whole);
}

}  // namespace
