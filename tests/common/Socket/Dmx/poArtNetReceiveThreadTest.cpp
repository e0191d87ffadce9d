/*
 * Sends Art-Net packets over loopback UDP to a real socket read by its receive thread, then checks
 * what became of them. A packet ends as levels in a universe, as an event recorded by the sink, or
 * as a count of skipped or malformed datagrams. The tests are in step with the thread through its
 * datagram counter, which has to rise before anything is checked. A universe has to be added
 * before a frame for it is sent, or the thread asks the sink for it instead. The batch test leaves
 * out socket and waiting and calls HandleBatch directly.
 */
#include "common/Socket/Dmx/poArtNetReceiveThread.h"

#include "common/Socket/Dmx/poArtNetSocket.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/support/luSimArtNetSender.h"

#include <algorithm>
#include <memory>

namespace
{
// Lets one machine play two nodes: the thread tells senders apart by source address, and this one
// differs from the node's 127.0.0.1.
constexpr uint32_t kSecondLoopback = 0x7F000002; // 127.0.0.2

std::vector<uint8_t> Levels(uint8_t value, size_t count = 512)
{
    return std::vector<uint8_t>(count, value);
}

// An Art-Net socket on a free port read by its thread, a main frame that
// only records, and a node that sends to the socket from 127.0.0.1.
class poArtNetReceiveThreadTest : public poUniverseFixture
{
protected:
    // The order matters: Init(0) has to bind a port before the thread reads from it and before the
    // node can be told which port to send to. A failed assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        m_Socket.reset(new poArtNetSocket(nullptr, 6001));
        ASSERT_TRUE(m_Socket->Init(0));
        m_Thread.reset(new poArtNetReceiveThread(&m_Sink, m_Socket.get()));
        ASSERT_TRUE(m_Thread->Start());
        m_Node.reset(new luSimArtNetSender(m_Socket->GetLocalPort()));
        ASSERT_TRUE(m_Node->IsOpen());
    }

    // The thread holds a plain pointer to the socket, so it has to be gone before the socket is.
    void TearDown() override
    {
        m_Thread.reset();
        m_Socket.reset();
    }

    // Sends and waits until the thread has read it.
    void SendAndWait(luSimArtNetSender& node, const std::vector<uint8_t>& packet)
    {
        // Read before sending, because the thread may count the packet before Send returns; a
        // later reading could then wait for a datagram that is not coming.
        const uint64_t before = m_Thread->GetDatagramCount();
        ASSERT_TRUE(node.Send(packet));
        ASSERT_TRUE(WaitForDatagrams(*m_Thread, before + 1));
    }

    // The thread is given the sink's address, so the sink is declared before it and is destroyed
    // after it.
    poThreadEventSink m_Sink;
    std::unique_ptr<poArtNetSocket> m_Socket;
    std::unique_ptr<poArtNetReceiveThread> m_Thread;
    std::unique_ptr<luSimArtNetSender> m_Node;
};
} // namespace

// The second universe shares the low byte 0x02 but has Net 0, so a lookup that dropped the high
// byte would put the frames there.
TEST_F(poArtNetReceiveThreadTest, ArtDmxFillsTheUniverseOfItsPortAddress)
{
    // SubUni 2, Net 1: port-address 0x0102, the Art-Net universe with ID 258.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0x0102);
    poUniverse* other = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0x0002);
    std::vector<uint8_t> levels = Levels(0);
    // First and last channel differ from the zeros between them, so levels shifted by one slot
    // would show. Index 0 is channel 1.
    levels[0] = 11;
    levels[511] = 99;
    for (uint8_t sequence = 1; sequence <= 3; ++sequence)
        SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(0x0102, sequence, levels));

    EXPECT_EQ(3u, universe->GetFrameCounter());
    EXPECT_EQ(11, universe->GetDataLevel(1));
    EXPECT_EQ(0, universe->GetDataLevel(2));
    EXPECT_EQ(99, universe->GetDataLevel(512));
    EXPECT_EQ(3, universe->GetSequence());
    EXPECT_EQ(512, universe->GetChannelCount());
    ASSERT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(luIpv4Address::kLoopback, universe->GetSenders()[0].m_Address);
    EXPECT_EQ(0u, other->GetFrameCounter());
    // The first frame's lookup leaves the universe in the thread's table under its port-address.
    EXPECT_EQ(universe, m_Thread->GetTableEntry(0x0102));
    EXPECT_EQ(3u, m_Thread->GetFrameCount());

    // One sender gives OK here; the same step gives MULTIPLE_SENDERS once a second address has
    // sent.
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poArtNetReceiveThreadTest, ShortFramesKeepTheirChannelCount)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 5);
    // A frame of 24 levels sets the channel count to 24, and channel 25, just past its end, reads
    // 0.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(5, 0, Levels(200, 24)));
    EXPECT_EQ(24, universe->GetChannelCount());
    EXPECT_EQ(200, universe->GetDataLevel(24));
    EXPECT_EQ(0, universe->GetDataLevel(25));
}

// The levels a universe takes are those the packet's length field
// announces: bytes a sender pads the datagram with are no channels, and the
// sequence is the packet's.
TEST_F(poArtNetReceiveThreadTest, BytesAfterTheAnnouncedLevelsAreNoChannels)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 6);
    std::vector<uint8_t> packet = luSimArtNetSender::BuildDmx(6, 42, Levels(120, 10));
    // Ten levels are announced and 30 bytes follow them. Taking the count from the datagram's size
    // would give 40 channels and 0xEE on channel 11.
    packet.resize(packet.size() + 30, 0xEE);
    SendAndWait(*m_Node, packet);
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(10, universe->GetChannelCount());
    EXPECT_EQ(120, universe->GetDataLevel(10));
    EXPECT_EQ(0, universe->GetDataLevel(11));
    EXPECT_EQ(42, universe->GetSequence());
}

TEST_F(poArtNetReceiveThreadTest, SecondSenderMakesMultipleSendersStatus)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    luSimArtNetSender second(m_Socket->GetLocalPort(), luIpv4Address::kLoopback, kSecondLoopback);
    ASSERT_TRUE(second.IsOpen());
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(10)));
    SendAndWait(second, luSimArtNetSender::BuildDmx(1, 0, Levels(20)));
    // The older sender speaks last, so its level 30 stands in the universe although the second
    // sender stays the active one.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(30)));

    EXPECT_EQ(30, universe->GetDataLevel(1));
    ASSERT_EQ(2u, universe->GetSenderCount());
    // The frames of both go in; the newest sender is the active one.
    EXPECT_EQ(kSecondLoopback, universe->GetActiveSender()->m_Address);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_MULTIPLE_SENDERS, universe->GetStatus());
}

TEST_F(poArtNetReceiveThreadTest, PollReplyReachesTheFrameWithItsSender)
{
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x01, 0x02, 0x03};
    // The address written into the reply differs from the one it is sent from, which shows that
    // the event reports the datagram's source.
    std::vector<uint8_t> reply =
        luSimArtNetSender::BuildPollReply(0x0A000005, "Short", "A long node name", 0x1234, mac);
    SendAndWait(*m_Node, reply);

    ASSERT_EQ(1u, m_Sink.m_Replies.size());
    const poArtPollReplyEvent& event = m_Sink.m_Replies[0];
    EXPECT_EQ(luIpv4Address::kLoopback, event.GetSender());
    EXPECT_EQ(poArtNetPacket::kPollReplySize, event.GetReply().size());
    EXPECT_TRUE(std::equal(event.GetReply().begin(), event.GetReply().end(), reply.begin()));
    // Two spot checks on the copy: byte 20 is the high byte of 0x1234, and byte 206 is the last of
    // the six MAC bytes that start at 201.
    EXPECT_EQ(0x12, event.GetReply()[20]);
    EXPECT_EQ(0x03, event.GetReply()[206]);
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
}

TEST_F(poArtNetReceiveThreadTest, OtherOpcodesAreSkippedAndChangeNothing)
{
    // Gives a packet wrongly taken for a frame of port-address 0 a place to show up.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0);
    // An ArtPoll of another controller, an ArtTodRequest, an ArtTodControl
    // and an ArtRdmSub.
    SendAndWait(*m_Node, luSimArtNetSender::BuildHeaderOnly(0x2000, 14));
    SendAndWait(*m_Node, luSimArtNetSender::BuildHeaderOnly(0x8000, 56));
    SendAndWait(*m_Node, luSimArtNetSender::BuildHeaderOnly(0x8200, 24));
    SendAndWait(*m_Node, luSimArtNetSender::BuildHeaderOnly(0x8400, 48));
    EXPECT_EQ(4u, m_Thread->GetSkippedCount());
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    EXPECT_TRUE(m_Sink.m_Replies.empty());
    EXPECT_TRUE(m_Sink.m_RdmPackets.empty());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

// The RDM code of the network items runs on the GUI thread: ArtTodData and
// ArtRdm reach the frame as copies of the whole datagram with the sender,
// in the order they came; ones too short for their headers do not. A table
// whose count promises more UIDs than it holds still brings the whole ones.
TEST_F(poArtNetReceiveThreadTest, RdmPacketsReachTheFrameAsCopiesWithTheirSender)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0);
    const std::vector<uint8_t> table = luSimArtNetSender::BuildTodData(
        0, 1, {{0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD}, {0x4C, 0x53, 0x00, 0x00, 0x00, 0x01}});
    // The bytes run from 0xA0 to 0xB8 without a repeat, so a copy that is cut or shifted cannot
    // compare equal.
    std::vector<uint8_t> message(25);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = uint8_t(0xA0 + i);
    const std::vector<uint8_t> reply = luSimArtNetSender::BuildRdm(0, 1, message);
    std::vector<uint8_t> lyingTable = table;
    lyingTable[27] = 3; // one UID more than sent
    // The UID count is at index 27, so a table cut to 27 bytes ends just before it.
    const std::vector<std::vector<uint8_t>> malformed = {
        std::vector<uint8_t>(table.begin(), table.begin() + 27), // no UID count
        luSimArtNetSender::BuildRdm(0, 1, {}),                   // no RDM message
        luSimArtNetSender::BuildHeaderOnly(0x8300, 10),
    };

    // The malformed packets go between the good ones, so the indexes 0 to 2 below prove both that
    // they were dropped and that the order was kept.
    SendAndWait(*m_Node, table);
    for (const std::vector<uint8_t>& packet : malformed)
        SendAndWait(*m_Node, packet);
    SendAndWait(*m_Node, reply);
    SendAndWait(*m_Node, lyingTable);

    ASSERT_EQ(3u, m_Sink.m_RdmPackets.size());
    EXPECT_EQ(poArtNetPacket::kOpTodData, m_Sink.m_RdmPackets[0].GetOpCode());
    EXPECT_EQ(table, m_Sink.m_RdmPackets[0].GetPacket());
    EXPECT_EQ(luIpv4Address::kLoopback, m_Sink.m_RdmPackets[0].GetSender());
    EXPECT_EQ(poArtNetPacket::kOpRdm, m_Sink.m_RdmPackets[1].GetOpCode());
    EXPECT_EQ(reply, m_Sink.m_RdmPackets[1].GetPacket());
    EXPECT_EQ(luIpv4Address::kLoopback, m_Sink.m_RdmPackets[1].GetSender());
    EXPECT_EQ(lyingTable, m_Sink.m_RdmPackets[2].GetPacket());
    // The table that promises three UIDs and holds two is not among the malformed: it was
    // delivered unchanged, with its wrong count.
    EXPECT_EQ(malformed.size(), m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, m_Thread->GetSkippedCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    EXPECT_TRUE(m_Sink.m_Replies.empty());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poArtNetReceiveThreadTest, PortAddress65535HasNoEntryAndRequestsNothing)
{
    // The frame itself is well formed, so it counts as skipped and not as malformed, but it leads
    // to no request as another unknown number would.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(0xFFFF, 0, Levels(1)));
    EXPECT_EQ(1u, m_Thread->GetSkippedCount());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poArtNetReceiveThreadTest, UnknownUniverseIsRequestedOnceThenDataFlows)
{
    // Twenty frames arrive while the first request is still pending, and the pending request holds
    // back the others.
    for (int i = 0; i < 20; ++i)
        SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(0x0A, uint8_t(i), Levels(42)));
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{0x0A, poUNIVERSE_TYPE_ARTNET}}), m_Sink.m_Requests);
    EXPECT_EQ(1u, m_Thread->GetRequestCount());

    // The main frame's part: the universe now exists.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0x0A);
    // The twenty earlier frames were dropped and not kept for later, so this one is the first the
    // universe counts.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(0x0A, 21, Levels(43)));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(43, universe->GetDataLevel(512));
    EXPECT_EQ(1u, m_Sink.m_Requests.size());

    // Found, the request is no longer pending: once the universe is gone
    // it is asked for again at once.
    m_Pool.Remove(universe, true, false, true);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(0x0A, 22, Levels(44)));
    EXPECT_EQ(2u, m_Sink.m_Requests.size());
}

TEST_F(poArtNetReceiveThreadTest, PendingRequestIsRepeatedAfterTheRetryTime)
{
    // Within the retry time (a minute, however slow the machine) the
    // request is not repeated...
    m_Thread->SetRequestRetryMilliseconds(60000);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(7, 0, Levels(1)));
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(7, 1, Levels(1)));
    EXPECT_EQ(1u, m_Sink.m_Requests.size());
    // ...and once it has passed, the next frame asks again.
    m_Thread->SetRequestRetryMilliseconds(50);
    luRunEventLoopFor(100);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(7, 2, Levels(1)));
    EXPECT_EQ(2u, m_Sink.m_Requests.size());
}

TEST_F(poArtNetReceiveThreadTest, RenumberedUniverseIsLookedUpAgain)
{
    // The first frame puts the universe into the table under 3. Changing its ID has to make that
    // entry invalid, or the next frame for 3 would still reach the universe now numbered 4.
    // Instead 3 is requested as unknown, and 4 finds the same object.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 3);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(3, 0, Levels(1)));
    EXPECT_EQ(1u, universe->GetFrameCounter());

    universe->SetUniverseId(4);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(3, 0, Levels(2)));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{3, poUNIVERSE_TYPE_ARTNET}}), m_Sink.m_Requests);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(4, 0, Levels(3)));
    EXPECT_EQ(2u, universe->GetFrameCounter());
    EXPECT_EQ(3, universe->GetDataLevel(1));
}

TEST_F(poArtNetReceiveThreadTest, BatchIsHandledAsItsDatagramsOneByOne)
{
    // More datagrams than one read takes: frames for 40 universes twice,
    // an unknown universe five times and malformed ones in between.
    std::vector<poUniverse*> universes;
    for (int number = 0; number < 40; ++number)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, number));
    std::vector<std::vector<uint8_t>> datagrams;
    for (int round = 0; round < 2; ++round)
    {
        for (int number = 0; number < 40; ++number)
        {
            // The level depends on number and round, so the second round has to overwrite the
            // first: universe 39 gets 39, then 40.
            datagrams.push_back(
                luSimArtNetSender::BuildDmx(number, uint8_t(round), Levels(uint8_t(number + round))));
            if (number % 8 == 0)
                datagrams.push_back(luSimArtNetSender::BuildDmx(500, 0, Levels(1)));
            if (number % 13 == 0)
                datagrams.push_back(luSimArtNetSender::BuildDmx(number, 0, Levels(99),
                                                                luSimArtNetSender::Fault::LyingLength));
        }
    }
    // HandleBatch takes one block of memory in which datagram i starts at i * kBufferSize, with
    // its size and sender at index i of two parallel arrays.
    const size_t stride = poDmxReceiveThread::kBufferSize;
    // Fails if kBatchCount grows past this list, as the test would then no longer cover more than
    // one read's worth.
    ASSERT_GT(datagrams.size(), poDmxReceiveThread::kBatchCount);
    std::vector<uint8_t> buffers(datagrams.size() * stride);
    std::vector<size_t> sizes;
    std::vector<uint32_t> senders(datagrams.size(), kSecondLoopback);
    for (size_t i = 0; i < datagrams.size(); ++i)
    {
        std::copy(datagrams[i].begin(), datagrams[i].end(), buffers.begin() + long(i * stride));
        sizes.push_back(datagrams[i].size());
    }

    // A thread object that has no socket and is not started: HandleBatch runs on the test's own
    // thread, so its counters are final when the call returns.
    poArtNetReceiveThread thread(&m_Sink, nullptr);
    thread.HandleBatch(buffers.data(), sizes.data(), senders.data(), datagrams.size());
    EXPECT_EQ(datagrams.size(), thread.GetDatagramCount());
    // There are 98 datagrams: 2 * 40 good frames; numbers 0, 8, 16, 24 and 32 add five frames for
    // universe 500 a round, 10 skipped; numbers 0, 13, 26 and 39 add four lying lengths a round, 8
    // malformed.
    EXPECT_EQ(80u, thread.GetFrameCount());
    EXPECT_EQ(8u, thread.GetMalformedCount());
    EXPECT_EQ(10u, thread.GetSkippedCount());
    for (int number = 0; number < 40; ++number)
    {
        EXPECT_EQ(2u, universes[size_t(number)]->GetFrameCounter()) << number;
        EXPECT_EQ(number + 1, universes[size_t(number)]->GetDataLevel(512)) << number;
        EXPECT_EQ(kSecondLoopback, universes[size_t(number)]->GetSenders()[0].m_Address);
    }
    // Requests reach the sink through the event queue, so it has to be worked off first. The ten
    // frames for 500 make one request.
    luProcessPendingEvents();
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{500, poUNIVERSE_TYPE_ARTNET}}), m_Sink.m_Requests);

    // The table mutex is free again: a pause does not wait.
    thread.SetPaused(true);
    // Universe 3 had an entry after its two frames; pausing has cleared it.
    EXPECT_EQ(nullptr, thread.GetTableEntry(3));
}

TEST_F(poArtNetReceiveThreadTest, BadDatagramsAreCountedAndReceptionGoesOn)
{
    // The bad frames are addressed to a universe that exists, so one accepted by mistake would
    // raise its frame counter.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    typedef luSimArtNetSender::Fault Fault;
    const std::vector<std::vector<uint8_t>> bad = {
        luSimArtNetSender::BuildDmx(1, 0, Levels(9), Fault::ShortHeader),
        luSimArtNetSender::BuildDmx(1, 0, Levels(9), Fault::LyingLength),
        luSimArtNetSender::BuildDmx(1, 0, Levels(9), Fault::Oversized),
        luSimArtNetSender::BuildDmx(1, 0, Levels(9), Fault::ZeroLength),
        luSimArtNetSender::BuildDmx(1, 0, Levels(9), Fault::WrongId),
        luSimArtNetSender::BuildHeaderOnly(0x2100, 100), // a poll reply cut short
        luSimArtNetSender::BuildHeaderOnly(0x5000, 9),   // not even the opcode
        std::vector<uint8_t>(1, 0x41),
        std::vector<uint8_t>(1600, 0xEE), // more than the buffer holds
    };
    for (const std::vector<uint8_t>& packet : bad)
        SendAndWait(*m_Node, packet);
    EXPECT_EQ(bad.size(), m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
    EXPECT_TRUE(m_Sink.m_Replies.empty());

    // The same sender and universe work at once after nine refused datagrams, the last one larger
    // than the receive buffer.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(77)));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(77, universe->GetDataLevel(100));
}

TEST_F(poArtNetReceiveThreadTest, WhilePausedNothingChangesAndTheTableIsCleared)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(5)));
    ASSERT_EQ(universe, m_Thread->GetTableEntry(1));

    // Pausing empties the table before the call returns, so the thread keeps no pointer to a
    // universe that may be deleted meanwhile.
    m_Thread->SetPaused(true);
    EXPECT_TRUE(m_Thread->IsPaused());
    EXPECT_EQ(nullptr, m_Thread->GetTableEntry(1));
    const uint8_t mac[6] = {};
    // Paused, the thread still reads and counts datagrams, otherwise SendAndWait would fail; it
    // just does nothing with them. One of each kind is sent: a known universe, an unknown one that
    // would be requested, a poll reply, a UID table and an RDM message.
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(6)));
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(2, 0, Levels(6)));
    SendAndWait(*m_Node, luSimArtNetSender::BuildPollReply(0x0A000001, "a", "b", 1, mac));
    SendAndWait(*m_Node, luSimArtNetSender::BuildTodData(0, 1, {{1, 2, 3, 4, 5, 6}}));
    SendAndWait(*m_Node, luSimArtNetSender::BuildRdm(0, 1, {1, 2, 3}));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(5, universe->GetDataLevel(1));
    EXPECT_TRUE(m_Sink.m_Requests.empty());
    EXPECT_TRUE(m_Sink.m_Replies.empty());
    EXPECT_TRUE(m_Sink.m_RdmPackets.empty());

    // The cleared entry is found again by the next frame. The counter goes from 1 to 2, so the
    // frame sent during the pause is not made up for.
    m_Thread->SetPaused(false);
    SendAndWait(*m_Node, luSimArtNetSender::BuildDmx(1, 0, Levels(7)));
    EXPECT_EQ(2u, universe->GetFrameCounter());
    EXPECT_EQ(7, universe->GetDataLevel(1));
}
