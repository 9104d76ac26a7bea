// Decoders lent out and taken back: which one a borrower gets.
#include <memory>

#include <gtest/gtest.h>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/platform/locked_folder.h"
#include "support/temp_dir.h"

// Decoders are renewed when the limits or the environment they were started under change (a test
// with hooks, say): one that was out on lease at the time must not come back into use.
TEST(DecoderPoolTest, DecodersOfAnEarlierFactoryAreNeverLentAgain)
{
    int made[2] = {0, 0};
    const auto factory = [&made](int which) {
        return [&made, which] {
            ++made[which];
            return std::make_unique<InProcessDecoder>();
        };
    };
    DecoderPool pool(factory(0));
    {
        const DecoderPool::Lease idle = pool.Acquire();
    }
    {
        const DecoderPool::Lease lent = pool.Acquire();
        pool.Replace(factory(1));
    }
    { const DecoderPool::Lease fresh = pool.Acquire(); }
    const DecoderPool::Lease again = pool.Acquire();
    EXPECT_EQ(made[0], 1);
    EXPECT_EQ(made[1], 1) << "the new factory's decoder is lent again, the old one never";
}

// A conversion's decoder holds a worker fenced in for its output folder: it is lent again before
// one that holds none, however they came back, which would have to start a new worker to stage.
TEST(DecoderPoolTest, DecodersThatHoldAStagingFolderAreLentFirst)
{
    const TempDir dir;
    DecoderPool pool(DecoderPool::Workers(WorkerLimits{}));
    const ImageDecoder* staging = nullptr;
    {
        const DecoderPool::Lease reading = pool.Acquire();
        const DecoderPool::Lease converting = pool.Acquire();
        ASSERT_FALSE(converting->StagingFor(dir.Path())->Path().empty());
        staging = &*converting;
    }
    const DecoderPool::Lease next = pool.Acquire();
    EXPECT_EQ(&*next, staging);
}
