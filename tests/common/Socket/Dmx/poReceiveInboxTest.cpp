#include "common/Socket/Dmx/poReceiveInbox.h"

#include "common/Program/poDropSenders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// A flood of requests wakes the GUI thread once, holds each universe once
// and holds no more than its bounds; what waits comes out in order.
TEST(ReceiveInbox, WakesOnceHoldsEachRequestOnceAndStaysBounded)
{
    int wakes = 0;
    poReceiveInbox inbox([&] { ++wakes; });
    for (int round = 0; round < 3; ++round)
    {
        for (int number = 1; number <= 10; ++number)
            inbox.PutUniverseRequest(number, poUNIVERSE_TYPE_ARTNET, 7);
    }
    // The same number of another protocol is another universe.
    inbox.PutUniverseRequest(1, poUNIVERSE_TYPE_SACN, 8);
    const uint8_t reply[3] = {1, 2, 3};
    inbox.PutPacket(0x2100, reply, sizeof(reply), 9);
    EXPECT_EQ(1, wakes);
    EXPECT_EQ(11u, inbox.GetWaitingRequestCount());

    std::vector<poReceiveInbox::UniverseRequest> requests;
    std::vector<poReceiveInbox::Packet> packets;
    inbox.Take(&requests, &packets);
    ASSERT_EQ(11u, requests.size());
    EXPECT_EQ(0u, inbox.GetWaitingRequestCount());
    EXPECT_EQ(1, requests[0].m_Number);
    EXPECT_EQ(10, requests[9].m_Number);
    EXPECT_EQ(poUNIVERSE_TYPE_SACN, requests[10].m_Type);
    EXPECT_EQ(8u, requests[10].m_Sender);
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(0x2100, packets[0].m_OpCode);
    EXPECT_EQ(9u, packets[0].m_Sender);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), packets[0].m_Bytes);

    // Taken, it wakes again for what comes next, and takes a request again.
    inbox.PutUniverseRequest(1, poUNIVERSE_TYPE_ARTNET, 7);
    EXPECT_EQ(2, wakes);

    // A sweep over every number fills it to its bound and no further.
    for (int number = 0; number < 32768; ++number)
        inbox.PutUniverseRequest(number, poUNIVERSE_TYPE_ARTNET, 7);
    for (size_t i = 0; i < poReceiveInbox::kMaxPackets + 100; ++i)
        inbox.PutPacket(0x2100, reply, sizeof(reply), 9);
    requests.clear();
    packets.clear();
    inbox.Take(&requests, &packets);
    EXPECT_EQ(poReceiveInbox::kMaxUniverseRequests, requests.size());
    EXPECT_EQ(poReceiveInbox::kMaxPackets, packets.size());
    EXPECT_EQ(32768u - poReceiveInbox::kMaxUniverseRequests + 100u, inbox.GetDroppedCount());
    EXPECT_EQ(2, wakes);
}

// Three receive threads put while the GUI thread takes: every request
// comes out once, and whatever was put after a take woke the taker.
TEST(ReceiveInbox, ThreadsPuttingWhileTheGuiThreadTakesLoseNothing)
{
    std::atomic<int> wakes{0};
    poReceiveInbox inbox([&] { wakes.fetch_add(1); });
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int type = 0; type < 3; ++type)
    {
        threads.emplace_back(
            [&inbox, type]
            {
                for (int number = 1; number <= 2000; ++number)
                    inbox.PutUniverseRequest(number, static_cast<poUniverseType>(type), 1);
            });
    }
    std::vector<poReceiveInbox::UniverseRequest> requests;
    std::vector<poReceiveInbox::Packet> packets;
    std::thread taker(
        [&]
        {
            while (!done.load())
                inbox.Take(&requests, &packets);
        });
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    taker.join();
    const int wakesBeforeLastTake = wakes.load();
    inbox.Take(&requests, &packets);
    // Each request once: nothing was dropped, a number may come again only
    // after the take that emptied the inbox.
    EXPECT_EQ(6000u, requests.size());
    EXPECT_EQ(0u, inbox.GetDroppedCount());
    EXPECT_GE(wakesBeforeLastTake, 1);
}

// Two senders flood the inbox past its bounds from two threads while the
// GUI thread takes who sent what was dropped: each drop is counted with
// its sender, and what was taken is forgotten.
TEST(ReceiveInbox, DropsAreCountedWithTheirSendersWhileThreadsPut)
{
    poReceiveInbox inbox([] {});
    const uint32_t kConsole = 0x0A000001;
    const uint32_t kNode = 0x0A000002;
    const int kRequests = 3 * static_cast<int>(poReceiveInbox::kMaxUniverseRequests);
    const size_t kPackets = 3 * poReceiveInbox::kMaxPackets;
    const uint8_t reply[3] = {1, 2, 3};
    std::atomic<int> putting{2};
    std::thread console(
        [&]
        {
            for (int number = 0; number < kRequests; ++number)
                inbox.PutUniverseRequest(number, poUNIVERSE_TYPE_ARTNET, kConsole);
            putting.fetch_sub(1);
        });
    std::thread node(
        [&]
        {
            for (size_t i = 0; i < kPackets; ++i)
                inbox.PutPacket(0x2100, reply, sizeof(reply), kNode);
            putting.fetch_sub(1);
        });
    poDropSenders dropped;
    size_t takes = 0;
    while (putting.load() > 0)
    {
        dropped.Add(inbox.TakeDropSenders());
        ++takes;
        std::this_thread::yield();
    }
    console.join();
    node.join();
    dropped.Add(inbox.TakeDropSenders());

    const uint64_t kRequestsDropped = static_cast<uint64_t>(kRequests) - poReceiveInbox::kMaxUniverseRequests;
    const uint64_t kPacketsDropped = kPackets - poReceiveInbox::kMaxPackets;
    EXPECT_EQ(kRequestsDropped + kPacketsDropped, inbox.GetDroppedCount());
    EXPECT_EQ(kRequestsDropped + kPacketsDropped, dropped.GetTotal()) << takes << " takes";
    EXPECT_EQ(kRequestsDropped, dropped.CountOf(kConsole));
    EXPECT_EQ(kPacketsDropped, dropped.CountOf(kNode));
    EXPECT_EQ(0u, inbox.TakeDropSenders().GetTotal()) << "taken, the senders are forgotten";
}
