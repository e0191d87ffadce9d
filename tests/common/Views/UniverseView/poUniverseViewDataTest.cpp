// What the universe view reads of its universe, without a window: change
// detection, the sender shown, the history and the pause snapshot, also
// while a thread writes the universe as a receive thread does.
#include "common/Views/UniverseView/poUniverseViewData.h"

#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr uint32_t kConsole = 0x7F000001; // 127.0.0.1
constexpr uint32_t kBackup = 0x7F000002;  // 127.0.0.2

struct UniverseViewData : poUniverseFixture
{
    // One sACN frame whose levels are all the value.
    static void Frame(poUniverse* universe, uint32_t address, int priority, uint8_t value)
    {
        // All 512 slots carry the same value, so a copy that mixes two frames shows up as levels
        // that differ from each other.
        const std::vector<uint8_t> slots(512, value);
        universe->ReceiveSacnData(address, priority, slots.data(), 512, 0);
    }
};
} // namespace

TEST_F(UniverseViewData, PollSeesReceivedLevelsOutputAndActivity)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    poUniverseViewData data;
    data.SetUniverse(universe);
    // A universe that has just been set and has received nothing counts as unchanged, so the poll
    // that follows the first frame can be told apart from this one.
    EXPECT_FALSE(data.Poll(false));

    SendArtNet(universe, kConsole, 40);
    EXPECT_TRUE(data.Poll(false));
    EXPECT_EQ(40, data.GetData()[0]);
    EXPECT_FALSE(data.Poll(false)) << "taken: nothing new";

    // An output level is a change of its own: no frame arrives here, yet the next poll reports it
    // once, and the controlled flag of the same channel reads 1.
    universe->SetOutputLevel(3, 200);
    EXPECT_TRUE(data.Poll(false));
    EXPECT_EQ(200, data.GetOutputLevels()[3]);
    EXPECT_EQ(1, data.GetControlled()[3]);
    EXPECT_FALSE(data.Poll(false));

    // Highlighting is switched on and reset before the next frame, and that frame moves the level
    // from 40 to 41, so there is a fresh change to show as activity.
    universe->SetChangeHighlight(true);
    universe->ResetChangeHighlight();
    SendArtNet(universe, kConsole, 41);
    EXPECT_TRUE(data.Poll(false));
    EXPECT_GT(data.GetActivity()[0], 0);

    // Always: the copies are taken even when nothing changed.
    EXPECT_FALSE(data.Poll(true));
    // Without a universe there is nothing to copy, so even the forced poll returns false.
    data.SetUniverse(nullptr);
    EXPECT_FALSE(data.Poll(true));
}

TEST_F(UniverseViewData, AChosenSenderIsFoundByItsAddressAndTheActiveOneShownWhenItLeaves)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    // The two senders differ in priority (100 against 50) and in value (11 against 22), so a
    // single level tells which of them was copied.
    Frame(universe, kConsole, 100, 11);
    Frame(universe, kBackup, 50, 22);
    ASSERT_EQ(2u, universe->GetSenderCount());
    poUniverseViewData data;
    data.SetUniverse(universe);
    uint8_t levels[512];
    ASSERT_TRUE(data.CopyShownLevels(levels));
    EXPECT_EQ(11, levels[0]) << "the active sender (highest priority)";

    // The key is copied out of the sender record, so it can outlast the record when the sender is
    // removed below.
    poUniverseSenderKey backup;
    for (const poUniverseSender& sender : universe->GetSenders())
        if (sender.m_Address == kBackup)
            backup = sender.GetKey();
    data.ChooseSender(backup);
    ASSERT_TRUE(data.CopyShownLevels(levels));
    // The last slot is checked here, the first one elsewhere, so a copy that stops short would be
    // noticed.
    EXPECT_EQ(22, levels[511]);

    // The receive threads drop its record: the active sender is shown.
    universe->RemoveSender(kBackup);
    // The fallback to the active sender leaves the choice in place: ChooseSender is not called
    // again before the backup's 33 is expected below.
    ASSERT_TRUE(data.CopyShownLevels(levels));
    EXPECT_EQ(11, levels[0]);
    // It comes back with a new record: chosen by its address, it is shown
    // again.
    Frame(universe, kBackup, 50, 33);
    ASSERT_TRUE(data.CopyShownLevels(levels));
    EXPECT_EQ(33, levels[0]);

    universe->RemoveSender(kBackup);
    universe->RemoveSender(kConsole);
    // With no sender left the call fails but still fills the buffer: levels[0] held 33 from the
    // copy before and must now read 0.
    EXPECT_FALSE(data.CopyShownLevels(levels));
    EXPECT_EQ(0, levels[0]);
}

TEST_F(UniverseViewData, TheSnapshotIsTheWholeRingAsItStoodAndStaysWhileTheLogMoves)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    universe->SetLogging(true, 1); // 44 entries
    // Fifty frames go into 44 entries, so values 1 to 6 are overwritten and 7 is the oldest one
    // kept. The clock moves 25 before each frame, which gives neighbouring entries a known
    // distance in time.
    for (int value = 1; value <= 50; ++value)
    {
        poUniverseTimer::AdvanceClock(25);
        SendArtNet(universe, kConsole, static_cast<uint8_t>(value));
    }
    poUniverseViewData data;
    data.SetUniverse(universe);
    data.TakeSnapshot();
    ASSERT_TRUE(data.HasSnapshot());
    ASSERT_EQ(44u, data.GetSnapshotCount());
    EXPECT_EQ(44u * sizeof(poUniverseLogEntry), data.GetSnapshotBytes());

    // These frames reach the live log after the snapshot. A snapshot that shared the ring would
    // now show 119 as its newest level instead of 50.
    for (int value = 100; value < 120; ++value)
        SendArtNet(universe, kConsole, static_cast<uint8_t>(value));
    poUniverseHistory frozen;
    // Two rows are read from channel index 0; the third argument selects the snapshot (true) or
    // the live log (false).
    ASSERT_TRUE(data.ReadHistory(0, 2, true, &frozen));
    ASSERT_EQ(44u, frozen.GetEntryCount());
    EXPECT_EQ(50, frozen.GetLevel(0, 0)) << "newest first";
    // Entry 0 is value 50 and each further entry is one frame older, so entry 43 is 50 - 43 = 7.
    EXPECT_EQ(7, frozen.GetLevel(43, 1)) << "oldest kept";
    EXPECT_EQ(25u, frozen.m_Times[0] - frozen.m_Times[1]);

    poUniverseHistory live;
    ASSERT_TRUE(data.ReadHistory(0, 1, false, &live));
    EXPECT_EQ(119, live.GetLevel(0, 0));

    // Another universe shown: the snapshot stays until it is freed.
    data.SetUniverse(nullptr);
    EXPECT_TRUE(data.ReadHistory(0, 1, true, &frozen));
    data.FreeSnapshot();
    EXPECT_FALSE(data.HasSnapshot());
    EXPECT_EQ(0u, data.GetSnapshotBytes());
    EXPECT_FALSE(data.ReadHistory(0, 1, true, &frozen));
}

TEST_F(UniverseViewData, HistoryRowsPastTheLastChannelReadZero)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    universe->SetLogging(true, 2);
    SendArtNet(universe, kConsole, 9);
    poUniverseViewData data;
    data.SetUniverse(universe);
    poUniverseHistory history;
    // Channel indices start at 0, so rows 0 and 1 are channels 510 and 511, and rows 2 and 3 would
    // be 512 and 513. The row count stays at the 4 asked for, and the surplus rows are filled with
    // zero.
    ASSERT_TRUE(data.ReadHistory(510, 4, false, &history));
    ASSERT_EQ(4, history.m_Rows);
    EXPECT_EQ(9, history.GetLevel(0, 0));
    EXPECT_EQ(9, history.GetLevel(0, 1));
    EXPECT_EQ(0, history.GetLevel(0, 2));
    EXPECT_EQ(0, history.GetLevel(0, 3));
}

// A thread writes whole frames of one level each while the view's reads
// run: every copy the view takes is one whole frame, never two halves.
TEST_F(UniverseViewData, ReadsAreWholeFramesWhileAThreadWritesTheUniverse)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    universe->SetLogging(true, 1);
    // Both senders must be known before the thread starts, because the backup's key is looked up
    // just below.
    Frame(universe, kConsole, 100, 0);
    Frame(universe, kBackup, 90, 0);
    poUniverseViewData data;
    data.SetUniverse(universe);
    poUniverseSenderKey backup;
    for (const poUniverseSender& sender : universe->GetSenders())
        if (sender.m_Address == kBackup)
            backup = sender.GetKey();
    data.ChooseSender(backup);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                // Even rounds write as the console and odd ones as the backup, each with its own
                // priority. The value wraps after 255, which does no harm since only equality
                // within a frame is tested.
                Frame(universe, (i & 1) ? kBackup : kConsole, (i & 1) ? 90 : 100, static_cast<uint8_t>(i));
                frames.fetch_add(1);
            }
        });
    auto uniform = [](const uint8_t* levels, int count)
    {
        for (int c = 1; c < count; ++c)
            if (levels[c] != levels[0])
                return false;
        return true;
    };
    // Torn copies are counted and checked after the join. A fatal assertion inside the loop would
    // return while the thread is still joinable, and destroying such a std::thread ends the
    // program.
    int torn = 0;
    // The loop runs until both limits are met: at least 300 rounds of reading and at least 1000
    // frames written, so a slow start of the writer cannot leave the reads without competition.
    for (int round = 0; round < 300 || frames.load() < 1000; ++round)
    {
        data.Poll(true);
        torn += !uniform(data.GetData(), 512);
        uint8_t levels[512];
        data.CopyShownLevels(levels);
        torn += !uniform(levels, 512);
        poUniverseHistory history;
        if (data.ReadHistory(0, 512, false, &history))
            for (size_t e = 0; e < history.GetEntryCount(); ++e)
                torn += !uniform(&history.m_Levels[e * 512], 512);
        // Round 0 already takes a snapshot, and later ones replace it while the writer is running.
        if (round % 50 == 0)
            data.TakeSnapshot();
    }
    // The writer uses the universe and locals of this test by reference, so it has to be finished
    // before any of them go away.
    stop = true;
    writer.join();
    EXPECT_EQ(0, torn);
    EXPECT_TRUE(data.HasSnapshot());
}
