/*
 * Exercises the ring that keeps a universe's recent frames, together with the memory budget that
 * rings share. A test gives a ring its capacity with Reset, fills it with Write, then reads back
 * with GetEntry, counting backwards from a head it took beforehand. Memory arrives in blocks as
 * frames come in, so capacity, frame count and allocated entries are checked separately.
 * GetMemoryUsed covers the whole program, which is why the tests compare it with a value taken at
 * their start.
 */
#include "common/PoltraObjects/Universe/poUniverseLog.h"
#include "common/PoltraObjects/Universe/poUniverseLogBlockPool.h"
#include "tests/common/PoltraObjects/poLogBudgetGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A frame whose every level is the given value.
std::vector<uint8_t> Frame(uint8_t value, int length = 512)
{
    return std::vector<uint8_t>(static_cast<size_t>(length), value);
}
} // namespace

// The expected capacities come to 44 frames per second: 10 × 44 = 440 and 300 × 44 = 13200.
// 4000000000 seconds would need 176000000000 entries, more than an int holds, so the result stops
// at 2147483647.
TEST(poUniverseLogTest, CapacityFollowsTheLoggingSettings)
{
    struct Case
    {
        bool enabled;
        unsigned seconds;
        int capacity;
    };
    const Case kCases[] = {
        {true, 300, 13200}, // the defaults
        {true, 10, 440},
        {false, 300, 1}, // room for the current frame only
        {true, 0, 1},    // never without room for the current frame
        {true, 4000000000u, 2147483647},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.capacity, poUniverseLog::CapacityFor(c.enabled, c.seconds)) << c.seconds;
}

// Frames 1 to 5 go to slots 0, 1, 2, 0, 1, so frames 4 and 5 replace 1 and 2. The head is the slot
// the next frame will use: 5 % 3 = 2.
TEST(poUniverseLogTest, FiveFramesInARingOfThreeKeepTheLastThree)
{
    poUniverseLog log;
    log.Reset(3);
    for (uint8_t frame = 1; frame <= 5; ++frame)
        log.Write(100u * frame, Frame(frame).data(), 512);
    EXPECT_EQ(3, log.GetCount());
    EXPECT_EQ(2, log.GetHead());
    // GetEntry counts back from the head it is given, so one value serves the whole loop: back 0
    // is slot 1 with frame 5, and back 2 is slot 2 with frame 3.
    const int head = log.GetHead();
    for (int back = 0; back < 3; ++back)
    {
        const poUniverseLogEntry* entry = log.GetEntry(back, head);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(5 - back, entry->m_Data[0]);
        EXPECT_EQ(100u * (5 - back), entry->m_Time);
    }
    // Three entries are held, so valid steps back are 0 to 2; a step of 3 must not come round to
    // the newest frame again.
    EXPECT_EQ(nullptr, log.GetEntry(3, head));
    EXPECT_EQ(5, log.GetCurrentFrame()[511]);
}

// With logging off the capacity is 1: the head returns to 0 after each write, and the second frame
// replaces the first.
TEST(poUniverseLogTest, RingOfOneHoldsTheLastFrameOnly)
{
    poUniverseLog log;
    log.Reset(poUniverseLog::CapacityFor(false, 300));
    log.Write(5, Frame(7).data(), 512);
    log.Write(10, Frame(8).data(), 512);
    ASSERT_NE(nullptr, log.GetEntry(0, log.GetHead()));
    EXPECT_EQ(8, log.GetEntry(0, log.GetHead())->m_Data[0]);
    EXPECT_EQ(nullptr, log.GetEntry(1, log.GetHead()));
}

TEST(poUniverseLogTest, ShortFramesAreZeroFilled)
{
    poUniverseLog log;
    log.Reset(4);
    // A full frame of 200s comes first so that leftovers would show: after the 24-level frame,
    // levels 0 to 23 are 9 and levels 24 to 511 must be 0, not 200.
    log.Write(0, Frame(200).data(), 512);
    log.Write(0, Frame(9, 24).data(), 24);
    const uint8_t* current = log.GetCurrentFrame();
    EXPECT_EQ(9, current[23]);
    EXPECT_EQ(0, current[24]);
    EXPECT_EQ(0, current[511]);
}

TEST(poUniverseLogTest, ResetEmptiesTheRingAndTheCurrentFrameReadsZero)
{
    poUniverseLog log;
    log.Reset(10);
    log.Write(0, Frame(50).data(), 512);
    log.Reset(10);
    EXPECT_EQ(0, log.GetCount());
    EXPECT_EQ(0, log.GetHead());
    EXPECT_EQ(nullptr, log.GetEntry(0, 0));
    EXPECT_EQ(0, log.GetCurrentFrame()[0]);
    // Without a ring Write stores nothing and returns null, yet GetCurrentFrame still gives a
    // readable frame of zeros, so a reader needs no null check after Free.
    log.Free();
    EXPECT_FALSE(log.HasRing());
    EXPECT_EQ(nullptr, log.Write(0, Frame(1).data(), 512));
    EXPECT_EQ(0, log.GetCurrentFrame()[0]);
}

// With capacity 3, valid heads are 0 to 2, and a frame has 1 to 512 levels. The 513-level frame
// has a buffer of that full size, so it is the length itself that is refused. The count of 1 at
// the end shows that refused writes leave the ring as it was.
TEST(poUniverseLogTest, BadArgumentsReadNothing)
{
    poUniverseLog log;
    log.Reset(3);
    log.Write(0, Frame(1).data(), 512);
    const int head = log.GetHead();
    EXPECT_EQ(nullptr, log.GetEntry(-1, head));
    EXPECT_EQ(nullptr, log.GetEntry(0, -1));
    EXPECT_EQ(nullptr, log.GetEntry(0, 3));
    EXPECT_EQ(nullptr, log.Write(0, Frame(1).data(), 0));
    EXPECT_EQ(nullptr, log.Write(0, Frame(1, 513).data(), 513));
    EXPECT_EQ(nullptr, log.Write(0, nullptr, 10));
    EXPECT_EQ(1, log.GetCount());
}

TEST(poUniverseLogTest, RingGrowsWithTheFramesActuallyReceived)
{
    poUniverseLog log;
    log.Reset(poUniverseLog::CapacityFor(true, 300));
    EXPECT_EQ(13200, log.GetCapacity());
    EXPECT_EQ(0u, log.GetAllocatedEntries()) << "nothing is held before the first frame";
    log.Write(0, Frame(1).data(), 512);
    EXPECT_EQ(static_cast<size_t>(poUniverseLog::BlockEntries), log.GetAllocatedEntries());
    // These writes bring the total to one frame more than a block holds, so the ring must own a
    // second block, but not yet a third.
    for (int i = 0; i < poUniverseLog::BlockEntries; ++i)
        log.Write(0, Frame(2).data(), 512);
    EXPECT_EQ(static_cast<size_t>(2 * poUniverseLog::BlockEntries), log.GetAllocatedEntries());
}

// A sweep over every number makes thousands of universes that each hear a
// frame now and then: a ring of five minutes that heard a few frames
// holds a few kilobytes, not minutes of frames.
TEST(poUniverseLogTest, ARingThatHeardAFewFramesHoldsAFewKilobytes)
{
    const size_t before = poUniverseLog::GetMemoryUsed();
    {
        poUniverseLog log;
        log.Reset(poUniverseLog::CapacityFor(true, 300));
        for (int i = 0; i < 10; ++i)
            log.Write(0, Frame(i).data(), 512);
        // An entry holds at least 512 bytes of levels, so this bound allows fewer than 48 entries,
        // while the full 13200 would take over 6 MB.
        EXPECT_LE(poUniverseLog::GetMemoryUsed() - before, size_t(24) * 1024);
        EXPECT_EQ(10, log.GetCount());
        EXPECT_EQ(9, log.GetEntry(0, log.GetHead())->m_Data[0]);
    }
    EXPECT_EQ(before, poUniverseLog::GetMemoryUsed());
}

// Growth adds blocks and must not move existing entries, because callers hold pointers to them.
// 601 frames stay below the capacity of 1000, so nothing wraps and the first frame is still there,
// 600 steps back.
TEST(poUniverseLogTest, EntriesStayInPlaceWhileTheRingGrows)
{
    poUniverseLog log;
    log.Reset(1000);
    log.Write(1, Frame(11).data(), 512);
    const poUniverseLogEntry* first = log.GetEntry(0, log.GetHead());
    for (int i = 0; i < 600; ++i)
        log.Write(2, Frame(22).data(), 512);
    EXPECT_EQ(first, log.GetEntry(600, log.GetHead()));
    EXPECT_EQ(11, first->m_Data[0]);
}

TEST(poUniverseLogTest, FullRingWrapsOverAPartialLastBlock)
{
    // 300 entries: two whole blocks and a short third one.
    poUniverseLog log;
    log.Reset(300);
    for (int i = 0; i < 700; ++i)
        log.Write(static_cast<uint32_t>(i), Frame(static_cast<uint8_t>(i % 256)).data(), 512);
    EXPECT_EQ(300, log.GetCount());
    // 700 % 300 = 100, so the newest frame, 699, is in slot 99 and the oldest kept, 400, in slot
    // 100. Going back 150 steps crosses slot 0 and reaches frame 549 in slot 249.
    EXPECT_EQ(700 % 300, log.GetHead());
    EXPECT_EQ(300u, log.GetAllocatedEntries());
    const int head = log.GetHead();
    for (int back : {0, 1, 150, 299})
    {
        const poUniverseLogEntry* entry = log.GetEntry(back, head);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(static_cast<uint32_t>(699 - back), entry->m_Time);
    }
}

namespace
{

// What one whole block adds to GetMemoryUsed.
constexpr size_t kBlockBytes = poUniverseLog::BlockEntries * sizeof(poUniverseLogEntry);

// Gives frame i the time i and the level i % 256, so an entry read back tells which write made it:
// frame 300 has time 300 and level 44.
void WriteNumbered(poUniverseLog& log, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        log.Write(static_cast<uint32_t>(i), Frame(static_cast<uint8_t>(i % 256)).data(), 512);
}
} // namespace

TEST(poUniverseLogTest, DefaultBudgetIs384MiB)
{
    EXPECT_EQ(size_t(384) * 1024 * 1024, poUniverseLog::DefaultMemoryBudget);
}

TEST(poUniverseLogTest, RingsShareOneBudgetAndWrapWhenItIsSpent)
{
    const size_t before = poUniverseLog::GetMemoryUsed();
    {
        poLogBudgetGuard budget(before + 2 * kBlockBytes);
        poUniverseLog first;
        poUniverseLog second;
        first.Reset(1000);
        second.Reset(1000);

        WriteNumbered(first, 0, 2 * poUniverseLog::BlockEntries);
        EXPECT_EQ(before + 2 * kBlockBytes, poUniverseLog::GetMemoryUsed());
        // The budget already refuses a third block, but the capacity stays 1000 until the ring
        // really needs that block; only then does it shrink to what is held.
        EXPECT_EQ(1000, first.GetCapacity());

        // The budget is spent: the second ring gets its first block all the
        // same, then wraps over it.
        const int block = poUniverseLog::BlockEntries;
        const int written = block + block * 9 / 16;
        WriteNumbered(second, 0, written);
        EXPECT_EQ(before + 3 * kBlockBytes, poUniverseLog::GetMemoryUsed());
        EXPECT_EQ(static_cast<size_t>(block), second.GetAllocatedEntries());
        EXPECT_EQ(block, second.GetCapacity());
        EXPECT_EQ(block, second.GetCount());
        EXPECT_EQ(written - block, second.GetHead());
        const int head = second.GetHead();
        // These steps cover both sides of the wrap: head - 1 reaches slot 0, head reaches the last
        // slot, written in the first pass, and block - 1 reaches the oldest frame.
        for (int back : {0, 1, head - 1, head, block - 1})
        {
            const poUniverseLogEntry* entry = second.GetEntry(back, head);
            ASSERT_NE(nullptr, entry) << back;
            EXPECT_EQ(static_cast<uint32_t>(written - 1 - back), entry->m_Time) << back;
            EXPECT_EQ((written - 1 - back) % 256, entry->m_Data[511]) << back;
        }
        // A level is one byte, so this comparison holds only while written is at most 256.
        EXPECT_EQ(written - 1, second.GetCurrentFrame()[0]);

        // The first ring cannot grow either and wraps at its two blocks.
        WriteNumbered(first, 2 * block, 10);
        EXPECT_EQ(2 * block, first.GetCapacity());
        EXPECT_EQ(10, first.GetHead());
        EXPECT_EQ(static_cast<uint32_t>(2 * block + 9), first.GetEntry(0, first.GetHead())->m_Time);
        // 2 * block + 10 frames were written and 2 * block are kept, so the oldest one left is
        // frame 10.
        EXPECT_EQ(10u, first.GetEntry(2 * block - 1, first.GetHead())->m_Time);
        EXPECT_EQ(before + 3 * kBlockBytes, poUniverseLog::GetMemoryUsed());

        first.Free();
        EXPECT_EQ(before + kBlockBytes, poUniverseLog::GetMemoryUsed());
    }
    EXPECT_EQ(before, poUniverseLog::GetMemoryUsed()) << "the destructor gives the memory back";
}

TEST(poUniverseLogTest, GrowingRingTakesItsNextBlockHalfwayThroughTheCurrentOne)
{
    // One free block at hand, as the pool's helper keeps them.
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    pool.Give(pool.Take());
    const size_t before = poUniverseLog::GetMemoryUsed();
    poUniverseLog log;
    log.Reset(1000);
    const int half = poUniverseLog::BlockEntries / 2;
    // One frame short of half a block must not fetch the next one; the single write after it
    // reaches the half and does.
    WriteNumbered(log, 0, half - 1);
    EXPECT_EQ(static_cast<size_t>(poUniverseLog::BlockEntries), log.GetAllocatedEntries());
    WriteNumbered(log, half - 1, 1);
    EXPECT_EQ(static_cast<size_t>(2 * poUniverseLog::BlockEntries), log.GetAllocatedEntries());
    EXPECT_EQ(before + 2 * kBlockBytes, poUniverseLog::GetMemoryUsed()) << "counted in the budget at once";

    // The block is used when the ring gets there, and the frames read back.
    WriteNumbered(log, half, poUniverseLog::BlockEntries - 1);
    EXPECT_EQ(static_cast<size_t>(2 * poUniverseLog::BlockEntries), log.GetAllocatedEntries());
    const int last = half + poUniverseLog::BlockEntries - 2;
    const int head = log.GetHead();
    for (int back : {0, 1, half, poUniverseLog::BlockEntries})
        EXPECT_EQ(static_cast<uint32_t>(last - back), log.GetEntry(back, head)->m_Time) << back;
    log.Free();
    EXPECT_EQ(before, poUniverseLog::GetMemoryUsed());
}

TEST(poUniverseLogTest, ResetGivesTheMemoryBackAndTheRingGrowsAgainWithinTheBudget)
{
    const size_t before = poUniverseLog::GetMemoryUsed();
    poLogBudgetGuard budget(before + 3 * kBlockBytes);
    poUniverseLog log;
    log.Reset(1000);
    // 500 frames need more than the three blocks the budget allows, so the ring wraps and its
    // capacity drops to those blocks. The Reset after it must lift that limit as well as return
    // the memory.
    WriteNumbered(log, 0, 500);
    EXPECT_EQ(3 * poUniverseLog::BlockEntries, log.GetCapacity());
    log.Reset(1000);
    EXPECT_EQ(before, poUniverseLog::GetMemoryUsed());
    // Into the third block, before it is half full.
    const int written = 2 * poUniverseLog::BlockEntries + poUniverseLog::BlockEntries / 4;
    WriteNumbered(log, 0, written);
    EXPECT_EQ(1000, log.GetCapacity());
    EXPECT_EQ(before + 3 * kBlockBytes, poUniverseLog::GetMemoryUsed());
    EXPECT_EQ(static_cast<uint32_t>(written - 1), log.GetEntry(0, log.GetHead())->m_Time);
}
