/*
 * Checks that a universe can be deleted while receive threads still hold pointers to it.
 * FakeReceiver caches universes by number and registers itself, so a deletion reaches its
 * ForgetUniverse, which drops the cached pointer. Receive and ForgetUniverse share one mutex, and
 * a frame is written entirely under it. The first tests call the receiver directly on the test
 * thread; the last one runs two receivers on their own threads while the test reads, ticks and
 * removes the universe.
 */
#include "common/PoltraObjects/Universe/poReceiveThreadBase.h"

#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luTestApp.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace
{
// A receiver as the receive threads are built: a table from universe
// number to universe under its own mutex, held from the lookup through the
// frame written.
class FakeReceiver : public poReceiveThreadBase
{
public:
    FakeReceiver() { Register(this); }
    // Unregisters in the destructor body, while the table and its mutex still exist; a later
    // deletion must not call into a receiver that is gone.
    ~FakeReceiver() override { Unregister(this); }

    void ForgetUniverse(poUniverse* universe) override
    {
        // Waits for a frame being written, since Receive holds the same mutex. Once this returns,
        // no table entry points to the universe.
        std::lock_guard<std::mutex> lock(m_TableMutex);
        m_Forgotten.push_back(universe);
        // Walks the whole table because it is keyed by number, not by universe. erase returns the
        // next valid iterator, so an erased one is never advanced.
        for (auto it = m_Table.begin(); it != m_Table.end();)
            it = it->second == universe ? m_Table.erase(it) : std::next(it);
    }

    // One ArtDmx for the universe number, as a receive thread handles it.
    void Receive(int number, uint32_t sender, const std::vector<uint8_t>& packet)
    {
        std::lock_guard<std::mutex> lock(m_TableMutex);
        // A reference into the table: a new number starts as null, and the assignments below
        // update the cache itself.
        poUniverse*& universe = m_Table[number];
        // A cached universe may have been renumbered or retyped since the last packet. Dropping it
        // here makes the lookup below run again.
        if (universe && !universe->MatchesForThread(number, poUNIVERSE_TYPE_ARTNET))
            universe = nullptr;
        if (!universe)
            universe = poUniverse::FindUniverseForThread(number, poUNIVERSE_TYPE_ARTNET);
        if (!universe)
        {
            // The null entry stays in the table, so the next packet for this number looks again.
            ++m_Misses;
            return;
        }
        // The sender is passed on only when it changes. An unseen number starts at 0, so the first
        // packet from any other sender counts as a change.
        if (m_LastSender[number] != sender)
        {
            universe->UpdateSender(sender);
            m_LastSender[number] = sender;
        }
        // Byte 12 is the sequence number, so a packet needs at least 13 bytes.
        ReceiveArtDmx(universe, packet.data(), packet.size(), sender, packet[12]);
        ++m_Frames;
    }

    std::vector<poUniverse*> Forgotten()
    {
        std::lock_guard<std::mutex> lock(m_TableMutex);
        return m_Forgotten;
    }

    // Atomic because the test thread polls the counters without taking the table mutex.
    std::atomic<int> m_Frames{0};
    std::atomic<int> m_Misses{0};

private:
    std::mutex m_TableMutex;
    std::map<int, poUniverse*> m_Table;
    std::map<int, uint32_t> m_LastSender;
    std::vector<poUniverse*> m_Forgotten;
};
} // namespace

typedef poUniverseFixture poReceiveThreadBaseTest;

TEST_F(poReceiveThreadBaseTest, RegistryReachesOnlyRegisteredReceivers)
{
    FakeReceiver first;
    FakeReceiver second;
    EXPECT_TRUE(poReceiveThreadBase::IsRegistered(&first));
    // The destructor unregisters this receiver a second time, so unregistering has to tolerate a
    // receiver that is already out.
    poReceiveThreadBase::Unregister(&second);
    EXPECT_FALSE(poReceiveThreadBase::IsRegistered(&second));
    poReceiveThreadBase::Register(&first); // twice is once
    // A made-up address will do, as the fake receiver only compares and stores the pointer.
    poUniverse* universe = reinterpret_cast<poUniverse*>(0x1000);
    poReceiveThreadBase::ForgetEverywhere(universe);
    poReceiveThreadBase::ForgetEverywhere(nullptr);
    // A single entry shows two things: registering twice gives one call, and the null universe was
    // not passed on.
    EXPECT_EQ(std::vector<poUniverse*>{universe}, first.Forgotten());
    EXPECT_TRUE(second.Forgotten().empty());
}

TEST_F(poReceiveThreadBaseTest, DeletedUniverseIsForgottenByEveryReceiver)
{
    FakeReceiver artNet;
    FakeReceiver sacn;
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 5);
    artNet.Receive(5, kNodeA, poUniverseFixture::ArtDmx(1));
    EXPECT_EQ(1, artNet.m_Frames);
    m_Pool.Remove(universe, true, true, true);
    EXPECT_EQ(std::vector<poUniverse*>{universe}, artNet.Forgotten());
    // This receiver never cached the universe and is told all the same; notices do not depend on
    // who used it.
    EXPECT_EQ(std::vector<poUniverse*>{universe}, sacn.Forgotten());
    artNet.Receive(5, kNodeA, poUniverseFixture::ArtDmx(1));
    EXPECT_EQ(1, artNet.m_Misses) << "the next frame finds no universe";
}

TEST_F(poReceiveThreadBaseTest, ClearingTheShowReachesReceiversBeforeTheListIsEmptied)
{
    // Clear deletes the objects first and tells the lists afterwards; the
    // destructor must take the universe out of the thread lookup itself.
    FakeReceiver receiver;
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 2);
    m_Pool.Clear(false, true, false);
    EXPECT_EQ(0u, m_UniverseList.GetCount());
    // One notice for each of the two universes.
    EXPECT_EQ(2u, receiver.Forgotten().size());
    EXPECT_EQ(nullptr, poUniverse::FindUniverseForThread(1, poUNIVERSE_TYPE_ARTNET));
}

TEST_F(poReceiveThreadBaseTest, UniverseCanBeDeletedWhileFramesArrive)
{
    // Two receive threads write frames while this thread reads the
    // universe, ticks it and finally deletes it. Run under
    // AddressSanitizer (and ThreadSanitizer) this proves the locking.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 7);
    universe->SetChangeHighlight(true);
    FakeReceiver first;
    FakeReceiver second;
    std::atomic<bool> stop{false};
    auto run = [&stop](FakeReceiver* receiver, uint32_t sender, uint8_t value)
    {
        std::vector<uint8_t> packet = poUniverseFixture::ArtDmx(value);
        uint8_t sequence = 0;
        while (!stop)
        {
            // The first frame carries sequence 0 and first level 1, and both wrap after 255. Byte
            // 18 is the first level after the Art-Net header; the later levels keep the sender's
            // value, so the checks below can expect 11 or 22.
            packet[12] = sequence++;
            packet[18] = sequence;
            receiver->Receive(7, sender, packet);
        }
    };
    std::thread one(run, &first, kNodeA, 11);
    std::thread two(run, &second, kNodeB, 22);

    // Lets both threads get going first, so that the reads below really overlap with incoming
    // frames.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return first.m_Frames > 200 && second.m_Frames > 200; }, 10000));
    uint8_t levels[512];
    poUniverseLogEntry entry;
    for (int round = 0; round < 200; ++round)
    {
        const int level = universe->GetDataLevel(2);
        EXPECT_TRUE(level == 0 || level == 11 || level == 22);
        universe->GetLiveLevel(3);
        universe->GetReceivedLevel(4);
        universe->CopyCurrentFrame(levels);
        universe->CopyActiveSenderData(levels);
        universe->CopyChangeHighlight(levels);
        universe->CopyLogEntry(round % 20, universe->GetLogHead(), &entry);
        universe->GetSenderText();
        {
            // GetLogEntry hands out a pointer, so the lock is held for as long as the entry is
            // read. The inner block releases it before the tick.
            poUniverse::Locker lock(universe);
            const poUniverseLogEntry* newest = universe->GetLogEntry(0, universe->GetLogHead());
            if (newest)
            {
                EXPECT_TRUE(newest->m_Data[1] == 11 || newest->m_Data[1] == 22);
            }
        }
        universe->OnTick(50);
        // Runs in rounds 0, 50, 100 and 150, with 1, 3, 2 and 1 as the second logging argument,
        // while node A keeps sending.
        if (round % 50 == 0)
        {
            universe->RemoveSender(kNodeA);
            universe->SetLogging(true, 1 + round % 3);
        }
    }

    m_Pool.Remove(universe, true, true, true);
    // From the removal on, packets count as misses instead of frames, so the sum shows whether the
    // thread is still running.
    const int firstAfter = first.m_Frames + first.m_Misses;
    // Counted from the removal on: under load the receiver may have missed
    // more than ten times before firstAfter was read.
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return first.m_Frames + first.m_Misses > firstAfter + 10 && second.m_Misses > 10; }, 10000));
    stop = true;
    // Both threads use the receivers and the stop flag on this stack, so they must end before the
    // test returns.
    one.join();
    two.join();
    EXPECT_GT(first.m_Frames + first.m_Misses, firstAfter);
    EXPECT_EQ(std::vector<poUniverse*>{universe}, first.Forgotten());
}
