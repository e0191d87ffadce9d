/*
 * Drives a ring of timestamped 512-level frames through its whole life: Reset sets the capacity,
 * Write stores a frame and advances the head, and GetEntry reads back from a given head, with 0 as
 * the newest frame. GetCurrentFrame is checked separately, since it must stay readable even when
 * the ring is empty or freed. The later tests pin down storage, which grows in blocks up to the
 * capacity and must not move entries already handed out.
 */
#include "PoltraObjects/poUniverseLog.h"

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

TEST(poUniverseLogTest, CapacityFollowsTheLoggingSettings)
{
    struct Case
    {
        bool enabled;
        unsigned seconds;
        int capacity;
    };
    // Capacity is 44 entries per second: 10 s gives 440 and 300 s gives 13200. The last case would
    // need 176,000,000,000 entries, so the result is held at the largest int.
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

TEST(poUniverseLogTest, FiveFramesInARingOfThreeKeepTheLastThree)
{
    poUniverseLog log;
    log.Reset(3);
    // Each Frame temporary dies at the end of its statement, so the reads below hold only if Write
    // copied the levels. Five writes into three slots leave the head at 5 % 3 = 2.
    for (uint8_t frame = 1; frame <= 5; ++frame)
        log.Write(100u * frame, Frame(frame).data(), 512);
    EXPECT_EQ(3, log.GetCount());
    EXPECT_EQ(2, log.GetHead());
    const int head = log.GetHead();
    for (int back = 0; back < 3; ++back)
    {
        const poUniverseLogEntry* entry = log.GetEntry(back, head);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(5 - back, entry->m_Data[0]);
        EXPECT_EQ(100u * (5 - back), entry->m_Time);
    }
    // Three entries are held, so 2 steps back is the oldest and 3 is already out of range.
    EXPECT_EQ(nullptr, log.GetEntry(3, head));
    EXPECT_EQ(5, log.GetCurrentFrame()[511]);
}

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
    // A full frame of 200s goes first, so any level left over from it past the 24 new ones would
    // show up as non-zero.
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
    log.Free();
    EXPECT_FALSE(log.HasRing());
    EXPECT_EQ(nullptr, log.Write(0, Frame(1).data(), 512));
    EXPECT_EQ(0, log.GetCurrentFrame()[0]);
}

TEST(poUniverseLogTest, BadArgumentsReadNothing)
{
    poUniverseLog log;
    log.Reset(3);
    log.Write(0, Frame(1).data(), 512);
    const int head = log.GetHead();
    EXPECT_EQ(nullptr, log.GetEntry(-1, head));
    EXPECT_EQ(nullptr, log.GetEntry(0, -1));
    // A head must lie in 0 to capacity - 1, so 3 is the first value too large for this ring.
    EXPECT_EQ(nullptr, log.GetEntry(0, 3));
    EXPECT_EQ(nullptr, log.Write(0, Frame(1).data(), 0));
    EXPECT_EQ(nullptr, log.Write(0, Frame(1, 513).data(), 513));
    EXPECT_EQ(nullptr, log.Write(0, nullptr, 10));
    // The three refused writes must not count as frames; only the first one does.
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
    // With the write above this makes BlockEntries + 1 frames, and the last of them needs a second
    // block.
    for (int i = 0; i < poUniverseLog::BlockEntries; ++i)
        log.Write(0, Frame(2).data(), 512);
    EXPECT_EQ(static_cast<size_t>(2 * poUniverseLog::BlockEntries), log.GetAllocatedEntries());
}

TEST(poUniverseLogTest, EntriesStayInPlaceWhileTheRingGrows)
{
    poUniverseLog log;
    log.Reset(1000);
    log.Write(1, Frame(11).data(), 512);
    const poUniverseLogEntry* first = log.GetEntry(0, log.GetHead());
    for (int i = 0; i < 600; ++i)
        log.Write(2, Frame(22).data(), 512);
    // 601 writes fit in 1000 slots without wrapping, so the first frame is still held, 600 steps
    // back, and its address must be unchanged.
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
    EXPECT_EQ(700 % 300, log.GetHead());
    // The short last block is allocated only to the capacity, not rounded up to a whole block.
    EXPECT_EQ(300u, log.GetAllocatedEntries());
    const int head = log.GetHead();
    // The newest frame, 699, sits in slot 99, so 150 steps back crosses the start of the ring to
    // slot 249 (frame 549), and 299 reaches the oldest, frame 400 in slot 100.
    for (int back : {0, 1, 150, 299})
    {
        const poUniverseLogEntry* entry = log.GetEntry(back, head);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(static_cast<uint32_t>(699 - back), entry->m_Time);
    }
}
