/*
 * Runs the three protocol receive threads against simulated senders and checks how they stop,
 * register, read bursts, pause and share universes with the GUI thread. The fixture opens one
 * socket per protocol and starts a thread on it; the threads write frames into the universes of
 * the pool and post requests for unknown universes to m_Sink. Those requests are handled on the
 * test thread, and only while it runs the event loop or processes pending events. Teardown goes
 * from senders to threads to sockets, because the threads read the sockets until they end.
 */
#include "common/Socket/Dmx/poDmxReceiveThread.h"

#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luSimBrevantSender.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down; the steady clock keeps changes of the wall clock out of the
// time bounds.
long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The three receivers on free ports, each read by its running thread; the
// universes of the fixture's pool are what they write to.
class poDmxReceiveThreadTest : public poUniverseFixture
{
protected:
    void SetUp() override
    {
        m_ArtNetSocket.reset(new poArtNetSocket(nullptr, 6001));
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it has to cope
        // with members that are still null.
        ASSERT_TRUE(m_ArtNetSocket->Init(0));
        m_AcnSocket.reset(new poAcnSocket(nullptr, 6002, 0));
        ASSERT_TRUE(m_AcnSocket->IsOpen());
        m_BrevantSocket.reset(new poBrevantSocket(nullptr, 6003));
        ASSERT_TRUE(m_BrevantSocket->Init(0));
        // The threads get plain pointers to the sink and to a socket that the fixture owns, so
        // both must outlive them.
        m_ArtNet.reset(new poArtNetReceiveThread(&m_Sink, m_ArtNetSocket.get()));
        m_Acn.reset(new poACNReceiveThread(&m_Sink, m_AcnSocket.get()));
        m_Brevant.reset(new poBrevantReceiveThread(&m_Sink, m_BrevantSocket.get()));
        for (poDmxReceiveThread* thread : Threads())
            ASSERT_TRUE(thread->Start(80));
    }

    void TearDown() override
    {
        // The sender lambdas use members through this, and destroying a std::thread that is still
        // joinable ends the program, so the senders are joined before anything is released.
        StopSenders();
        m_ArtNet.reset();
        m_Acn.reset();
        m_Brevant.reset();
        m_ArtNetSocket.reset();
        m_AcnSocket.reset();
        m_BrevantSocket.reset();
    }

    std::vector<poDmxReceiveThread*> Threads() const
    {
        return {m_ArtNet.get(), m_Acn.get(), m_Brevant.get()};
    }

    // One thread per protocol sends frames to universes 1..count of its
    // type, round and round, until StopSenders.
    void StartSenders(int count)
    {
        // Set before the first thread is created; a sender that saw false would leave its loop
        // without sending a frame.
        m_Sending = true;
        // The ports are read here and captured by value, so the sender threads never touch the
        // socket objects.
        const uint16_t artNetPort = m_ArtNetSocket->GetLocalPort();
        const uint16_t acnPort = m_AcnSocket->GetLocalPort();
        const uint16_t brevantPort = m_BrevantSocket->GetLocalPort();
        m_Senders.emplace_back(
            [this, count, artNetPort]
            {
                luSimArtNetSender node(artNetPort);
                for (uint8_t n = 0; m_Sending; ++n)
                {
                    // n wraps from 255 to 0. With a count that divides 256 the round stays even:
                    // for 4, n = 255 goes to universe 255 % 4 + 1 = 4 and n = 0 to universe 1.
                    node.SendDmx(uint16_t(n % count + 1), n, std::vector<uint8_t>(512, n));
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
        m_Senders.emplace_back(
            [this, count, acnPort]
            {
                luSimAcnSender source(acnPort);
                luSimAcnSender::Frame frame;
                for (uint8_t n = 0; m_Sending; ++n)
                {
                    frame.m_Universe = n % count + 1;
                    frame.m_Levels.assign(512, n);
                    frame.m_Sequence = n;
                    source.SendUnicast(luSimAcnSender::BuildData(frame));
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
        m_Senders.emplace_back(
            [this, count, brevantPort]
            {
                luSimBrevantSender console(brevantPort);
                for (uint8_t n = 0; m_Sending; ++n)
                {
                    const int universe = n % count + 1;
                    // Blocks are addressed by a running slot number, not by universe: universe 3
                    // starts at (3 - 1) * 512 + 1 = 1025.
                    console.Send(
                        luSimBrevantSender::BuildBlock((universe - 1) * 512 + 1, 512, {0xFF, n, 0xFF, n}));
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
    }

    // The flag must fall before the joins, or the loops would never end. Clearing the list makes a
    // second call harmless, which happens when a test stops the senders itself and TearDown does
    // so again.
    void StopSenders()
    {
        m_Sending = false;
        for (std::thread& sender : m_Senders)
            sender.join();
        m_Senders.clear();
    }

    luScriptedPrompt m_Prompt;
    // Declared before the sockets and threads, so it is destroyed after them.
    poThreadEventSink m_Sink;
    std::unique_ptr<poArtNetSocket> m_ArtNetSocket;
    std::unique_ptr<poAcnSocket> m_AcnSocket;
    std::unique_ptr<poBrevantSocket> m_BrevantSocket;
    std::unique_ptr<poArtNetReceiveThread> m_ArtNet;
    std::unique_ptr<poACNReceiveThread> m_Acn;
    std::unique_ptr<poBrevantReceiveThread> m_Brevant;
    // Written by the test thread while the sender threads read it, hence atomic.
    std::atomic<bool> m_Sending{false};
    std::vector<std::thread> m_Senders;
};
} // namespace

TEST_F(poDmxReceiveThreadTest, StoppingEveryThreadWithoutTrafficIsFast)
{
    // A socket that could not be opened still gives a thread that waits
    // quietly and stops at once.
    poBrevantSocket closed(nullptr, 6003);
    // Its CPU time is checked at the end against 50000000 ns, which is 50 ms: a thread that spun
    // through the event loop run below could use that much, a waiting one stays far under it.
    poBrevantReceiveThread idle(&m_Sink, &closed);
    ASSERT_TRUE(idle.Start());
    // A joinable wxThread may live on the stack but must be waited for; the blocking Delete below
    // asks it to end and then waits.
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    ASSERT_EQ(wxTHREAD_NO_ERROR, timer.Run());
    // Gives the threads time to reach their waits, so that the measured time is that of waking
    // them and not of starting them.
    luRunEventLoopFor(50);

    const Clock::time_point start = Clock::now();
    for (poDmxReceiveThread* thread : Threads())
        thread->Stop();
    idle.Stop();
    EXPECT_EQ(wxTHREAD_NO_ERROR, timer.Delete(nullptr, wxTHREAD_WAIT_BLOCK));
    // Their waits have no time-out: only the wake ends them, at once. The
    // bound leaves a loaded machine room to schedule four threads.
    EXPECT_LT(MillisecondsSince(start), 2000);

    for (poDmxReceiveThread* thread : Threads())
    {
        EXPECT_FALSE(thread->IsStarted());
        thread->Stop(); // a second stop is harmless
    }
    // Waiting without traffic costs (next to) no CPU time.
    EXPECT_LT(idle.GetCpuNanoseconds(), 50000000u);
}

TEST_F(poDmxReceiveThreadTest, ThreadsReleaseTheirRegistrationWhenDestroyed)
{
    // The address is kept because m_ArtNet is null after the reset. From then on it serves only as
    // a key for the lookup and must not be dereferenced.
    poReceiveThreadBase* artNet = m_ArtNet.get();
    EXPECT_TRUE(poReceiveThreadBase::IsRegistered(artNet));
    // SetUp started this thread and nothing has stopped it, so this destroys a running one.
    m_ArtNet.reset();
    EXPECT_FALSE(poReceiveThreadBase::IsRegistered(artNet));
    // A thread that never ran is destroyed just as well.
    std::unique_ptr<poACNReceiveThread> unstarted(new poACNReceiveThread(nullptr, m_AcnSocket.get()));
    // Registration comes with construction, not with Start. The object shares the socket with
    // m_Acn, but as it is never started only one thread reads there.
    EXPECT_TRUE(poReceiveThreadBase::IsRegistered(unstarted.get()));
    unstarted.reset();
}

TEST_F(poDmxReceiveThreadTest, BurstsAreReadInBatchesWithoutLoss)
{
    // More packets at once than one batch read takes, for each protocol.
    const int kPackets = 300;
    std::vector<poUniverse*> universes;
    for (int number = 1; number <= 3; ++number)
    {
        // The order gives index 3 * (number - 1) + protocol, so universe 3 is at 6 for Art-Net, 7
        // for sACN and 8 for Brevant.
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, uint32_t(number)));
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_SACN, uint32_t(number)));
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_BREVANT, uint32_t(number)));
    }
    luSimArtNetSender node(m_ArtNetSocket->GetLocalPort());
    luSimAcnSender source(m_AcnSocket->GetLocalPort());
    luSimBrevantSender console(m_BrevantSocket->GetLocalPort());
    luSimAcnSender::Frame frame;
    for (int n = 0; n < kPackets; ++n)
    {
        const int universe = n % 3 + 1;
        ASSERT_TRUE(node.SendDmx(uint16_t(universe), uint8_t(n), std::vector<uint8_t>(512, uint8_t(n))));
        frame.m_Universe = universe;
        frame.m_Levels.assign(512, uint8_t(n));
        ASSERT_TRUE(source.SendUnicast(luSimAcnSender::BuildData(frame)));
        // The one pair {0xFF, n} fills only slots 1 to 127 of the universe with n; the last two
        // checks of this test look at both sides of that edge.
        ASSERT_TRUE(
            console.Send(luSimBrevantSender::BuildBlock((universe - 1) * 512 + 1, 512, {0xFF, uint8_t(n)})));
    }
    // The counters run from the start of a thread, and the fixture makes new threads for each
    // test, so 300 is the whole total of one protocol.
    for (poDmxReceiveThread* thread : Threads())
        ASSERT_TRUE(WaitForDatagrams(*thread, kPackets));
    // Each of the nine universes gets every third packet of its protocol, 100 frames, which makes
    // 900 in all.
    uint32_t frames = 0;
    for (poUniverse* universe : universes)
        frames += universe->GetFrameCounter();
    EXPECT_EQ(uint32_t(3 * kPackets), frames);
    for (poDmxReceiveThread* thread : Threads())
    {
        EXPECT_EQ(uint64_t(kPackets), thread->GetFrameCount());
        EXPECT_EQ(0u, thread->GetMalformedCount());
    }
    // Each universe holds its last frame: universes 3 had n = 299 last.
    const int last = uint8_t(kPackets - 1);
    // The levels are bytes, so the last packet, n = 299, carries 299 - 256 = 43. It went to
    // universe 299 % 3 + 1 = 3.
    EXPECT_EQ(last, universes[6]->GetDataLevel(1));
    EXPECT_EQ(last, universes[7]->GetDataLevel(512));
    EXPECT_EQ(last, universes[8]->GetDataLevel(127));
    EXPECT_EQ(0, universes[8]->GetDataLevel(128));
}

TEST(DmxReceiveThreadPacing, BatchPauseFollowsTheGrantedBufferAndTheLastBatch)
{
    const size_t kDefaultBuffer = 425984; // what Linux grants by default
    const size_t kRoomy = size_t(8) * 1024 * 1024;
    struct Case
    {
        size_t lastBatch;
        size_t buffer;
        int pause;
    };
    // The buffer sets the base pause and the batch size that shortens it. Below 8 MiB (8388608
    // bytes) the pause is 5000 microseconds, and from 256 on it drops to 5000 / 4 = 1250. From
    // exactly 8 MiB it is 10000, and from 1024 on it drops to 10000 / 4 = 2500. The rows stand on
    // both sides of each edge, so moving a limit by one breaks a row.
    const Case kCases[] = {
        {0, 0, 5000},                    // buffer unknown
        {255, kDefaultBuffer, 5000},     // a default buffer
        {256, kDefaultBuffer, 1250},     // after a large batch, a quarter
        {0, kRoomy - 1, 5000},           // not the whole large buffer
        {1, kRoomy, 10000},              // the whole large buffer
        {1023, kRoomy, 10000},           // 10 ms of 100,000 a second
        {1024, kRoomy, 2500},            // more: a quarter
        {256, kRoomy - 1, 1250},         // a batch too large for less
        {100000, kRoomy * 2, 2500},      // a flood on a roomy buffer
    };
    for (const Case& item : kCases)
    {
        SCOPED_TRACE(testing::Message() << item.lastBatch << " after, buffer " << item.buffer);
        EXPECT_EQ(item.pause, poDmxReceiveThread::BatchPauseMicroseconds(item.lastBatch, item.buffer));
    }
}

TEST_F(poDmxReceiveThreadTest, PauseReturnsOnlyWhenNoThreadTouchesAUniverseAnyMore)
{
    std::vector<poUniverse*> universes;
    for (int number = 1; number <= 4; ++number)
    {
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, uint32_t(number)));
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_SACN, uint32_t(number)));
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_BREVANT, uint32_t(number)));
    }
    StartSenders(4);
    // Every universe must be taking frames before the pause; otherwise a count that stands still
    // later would prove nothing.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (poUniverse* universe : universes)
            {
                if (universe->GetFrameCounter() < 5)
                    return false;
            }
            return true;
        }));

    for (poDmxReceiveThread* thread : Threads())
        thread->SetPaused(true);
    // Read only after SetPaused(true) has returned for all three threads. If a call returned while
    // its thread was still writing a frame, a count could rise after this point and the comparison
    // below would fail.
    std::vector<uint32_t> counts;
    for (poUniverse* universe : universes)
        counts.push_back(universe->GetFrameCounter());
    // Taken during the pause as the base for the wait below. More than 20 further datagrams per
    // protocol, sent round four universes, come to about five for each universe, so a thread that
    // ignored the pause would show.
    const std::vector<uint64_t> read = {m_ArtNet->GetDatagramCount(), m_Acn->GetDatagramCount(),
                                        m_Brevant->GetDatagramCount()};
    // Traffic goes on and is read, but no universe takes a frame.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return m_ArtNet->GetDatagramCount() > read[0] + 20 && m_Acn->GetDatagramCount() > read[1] + 20 &&
                   m_Brevant->GetDatagramCount() > read[2] + 20;
        }));
    for (size_t i = 0; i < universes.size(); ++i)
        EXPECT_EQ(counts[i], universes[i]->GetFrameCounter()) << i;
    // All twelve universes existed before the traffic began, and a paused thread must not ask for
    // any either.
    EXPECT_TRUE(m_Sink.m_Requests.empty());

    // The show can be emptied now; after the pause every universe is looked
    // up again and requested.
    m_Pool.BeginUpdate();
    // The pointers in universes may dangle from here on; the rest of the test uses only the sink.
    m_Pool.Clear(true, true, false);
    m_Pool.EndUpdate();
    for (poDmxReceiveThread* thread : Threads())
        thread->SetPaused(false);
    // Four numbers in three protocols make 12 requests.
    EXPECT_TRUE(WaitFor([&] { return m_Sink.m_Requests.size() == 12; }));
    StopSenders();
    luProcessPendingEvents();
    // No m_OnRequest is set here, so the requests stay unanswered while traffic goes on. The count
    // is still 12 after the last events, so no universe was asked for twice.
    EXPECT_EQ(12u, m_Sink.m_Requests.size());
}

TEST_F(poDmxReceiveThreadTest, ReadingAddingAndDeletingUniversesWhileAllThreadsReceive)
{
    // The GUI thread's side: requests are answered as the main frame does,
    // universes are read, ticked, renumbered and deleted, the show is
    // cleared and communication paused, all while frames arrive.
    m_Sink.m_OnRequest = [this](const poThreadEventSink::Request& request)
    {
        // A request may be out of date when it is handled, for instance because another universe
        // has been renumbered to this number meanwhile. The check keeps a second one from being
        // added.
        if (!FindUniverse(request.m_Number, request.m_Type))
            AddUniverse(request.m_Type, uint32_t(request.m_Number));
    };
    const int kUniverses = 8;
    StartSenders(kUniverses);
    // The fixed seed repeats the same series of random numbers in each run; how they meet the
    // arriving frames still depends on timing.
    std::mt19937 random(12345);
    uint64_t reads = 0;
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < 2000)
    {
        luProcessPendingEvents();
        // A copy of the list, fetched anew in each round: the pool may change below, and pointers
        // from an earlier round may belong to deleted universes.
        const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
        for (luObjectWithProperties* object : objects)
        {
            poUniverse* universe = wxDynamicCast(object, poUniverse);
            if (!universe)
                continue;
            uint8_t frame[512];
            universe->CopyCurrentFrame(frame);
            reads += universe->GetDataLevel(1) + universe->GetReceivedLevel(512) + frame[100];
            reads += universe->GetSenderText().length() + universe->GetSenders().size();
            universe->OnTick(50);
        }
        // Out of 100 values, 0 to 9 remove an object, 10 to 12 renumber one, 13 clears the pool,
        // 14 pauses the threads and the other 85 do nothing. With an empty list 0 to 13 all end at
        // the clear, and the checks for empty also keep the modulo from dividing by zero.
        const unsigned action = random() % 100;
        if (!objects.empty() && action < 10)
        {
            luObjectWithProperties* victim = objects[random() % objects.size()];
            m_Pool.Remove(victim, true, false, true);
        }
        else if (!objects.empty() && action < 13)
        {
            poUniverse* universe = wxDynamicCast(objects[random() % objects.size()], poUniverse);
            // The new number is from 1 to 8, the range the senders use, and may already be taken
            // by another universe.
            if (universe)
                universe->SetUniverseId(uint32_t(random() % kUniverses + 1));
        }
        else if (action < 14)
        {
            m_Pool.BeginUpdate();
            m_Pool.Clear(true, true, false);
            m_Pool.EndUpdate();
        }
        else if (action < 15)
        {
            for (poDmxReceiveThread* thread : Threads())
                thread->SetPaused(true);
            // Requests posted before the pause are answered here, so universes are added while
            // every thread is paused.
            luProcessPendingEvents();
            for (poDmxReceiveThread* thread : Threads())
                thread->SetPaused(false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Senders and threads are stopped before the counters are compared: in a running thread a
    // datagram could be counted before its frame or skip is, and the sum below would not match.
    StopSenders();
    for (poDmxReceiveThread* thread : Threads())
        thread->Stop();
    EXPECT_GT(reads, 0u);
    for (poDmxReceiveThread* thread : Threads())
    {
        EXPECT_GT(thread->GetFrameCount(), 0u);
        EXPECT_EQ(0u, thread->GetMalformedCount());
        EXPECT_EQ(thread->GetDatagramCount(), thread->GetFrameCount() + thread->GetSkippedCount());
    }
}
