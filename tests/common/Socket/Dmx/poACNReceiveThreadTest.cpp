/*
 * Runs the sACN receive thread against real loopback sockets: a simulated source sends datagrams,
 * the thread reads them from the socket, and the tests look at the universes, their senders and
 * the thread's counters. SendAndWait ties each check to a known datagram by waiting until the
 * thread has counted it. Universes join and leave multicast groups through hooks bound to the
 * fixture's socket, and requests for universes the show lacks end up in an event sink. The thread
 * works on plain pointers to the sink and the socket, so it has to be gone before either of them.
 */
#include "common/Socket/Dmx/poACNReceiveThread.h"

#include "common/Socket/Dmx/poAcnSocket.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"

#include <memory>

namespace
{
constexpr uint32_t kSecondLoopback = 0x7F000002; // 127.0.0.2

// Gives every slot the same level, so one slot stands for the whole frame and a level tells which
// frame arrived last. Fewer than 512 slots make a short frame.
luSimAcnSender::Frame FrameFor(int universe, uint8_t level, uint8_t priority = 100, size_t slots = 512)
{
    luSimAcnSender::Frame frame;
    frame.m_Universe = universe;
    frame.m_Priority = priority;
    frame.m_Levels.assign(slots, level);
    return frame;
}

// An sACN socket on a free port, joining groups on the loopback interface
// only (universes join theirs through the hook, as in the program), read by
// its thread; a source sending from 127.0.0.1.
class poACNReceiveThreadTest : public poUniverseFixture
{
protected:
    void SetUp() override
    {
        m_Socket.reset(new poAcnSocket(nullptr, 6002, 0));
        ASSERT_TRUE(m_Socket->IsOpen());
        // Set before any test adds a universe, because adding one joins its group on these
        // interfaces.
        m_Socket->SetJoinInterfaces({luIpv4Address::kLoopback});
        // The hooks are static and capture this fixture, so they must not stay in place after the
        // test.
        poUniverseHooks::s_JoinAcnUniverse = [this](int universe)
        { return m_Socket->JoinUniverse(universe); };
        poUniverseHooks::s_LeaveAcnUniverse = [this](int universe) { m_Socket->LeaveUniverse(universe); };
        m_Thread.reset(new poACNReceiveThread(&m_Sink, m_Socket.get()));
        ASSERT_TRUE(m_Thread->Start());
        // The socket chose a free port itself, so the source has to ask for the number.
        m_Source.reset(new luSimAcnSender(m_Socket->GetLocalPort()));
        ASSERT_TRUE(m_Source->IsOpen());
    }

    void TearDown() override
    {
        // The thread goes first, since it reads from m_Socket and reports to m_Sink.
        m_Thread.reset();
        // The universes leave their groups when the fixture clears the pool.
        poUniverseHooks::Reset();
        // Freed only after the hooks are reset, as their lambdas use it.
        m_Socket.reset();
    }

    // Sends by unicast when multicastUniverse is 0, which is no valid sACN universe number, and
    // otherwise to that universe's group. A failed ASSERT in here leaves only this helper: the
    // test is marked as failed but goes on.
    void SendAndWait(luSimAcnSender& source, const std::vector<uint8_t>& packet, int multicastUniverse = 0)
    {
        // Read before sending: a quick thread could count the packet first, and the wait would
        // then be for a datagram that never comes.
        const uint64_t before = m_Thread->GetDatagramCount();
        if (multicastUniverse > 0)
            ASSERT_TRUE(source.SendMulticast(multicastUniverse, packet));
        else
            ASSERT_TRUE(source.SendUnicast(packet));
        // Skipped and malformed datagrams count too, so the same wait serves the tests that send
        // bad packets.
        ASSERT_TRUE(WaitForDatagrams(*m_Thread, before + 1));
    }

    luScriptedPrompt m_Prompt;
    // Declared before the thread and so destroyed after it, which keeps the thread's pointer to it
    // valid.
    poThreadEventSink m_Sink;
    std::unique_ptr<poAcnSocket> m_Socket;
    std::unique_ptr<poACNReceiveThread> m_Thread;
    std::unique_ptr<luSimAcnSender> m_Source;
};
} // namespace

TEST_F(poACNReceiveThreadTest, UnicastAndMulticastFillUniverses1And300WithTheirPriority)
{
    poUniverse* first = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    // 300 is 0x012C and needs both bytes of the universe number; cut to its low byte it would be
    // 44.
    poUniverse* second = AddUniverse(poUNIVERSE_TYPE_SACN, 300);
    ASSERT_TRUE(m_Socket->IsUniverseJoined(300, luIpv4Address::kLoopback));

    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(1, 11, 150)));
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(300, 22, 80)), 300);
    // The second frame for universe 1 comes by multicast from the same source. It raises the frame
    // counter to 2 and replaces level 11 by 12, but it must not add a second sender.
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(1, 12, 150)), 1);

    EXPECT_EQ(2u, first->GetFrameCounter());
    EXPECT_EQ(12, first->GetDataLevel(1));
    EXPECT_EQ(12, first->GetReceivedLevel(512));
    ASSERT_EQ(1u, first->GetSenderCount());
    EXPECT_EQ(150, first->GetSenders()[0].m_Priority);
    EXPECT_EQ(luIpv4Address::kLoopback, first->GetSenders()[0].m_Address);

    EXPECT_EQ(1u, second->GetFrameCounter());
    EXPECT_EQ(22, second->GetDataLevel(300));
    ASSERT_EQ(1u, second->GetSenderCount());
    EXPECT_EQ(80, second->GetSenders()[0].m_Priority);
    // The tests in this class that check a status call Pass first.
    Pass(first);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, first->GetStatus());
}

TEST_F(poACNReceiveThreadTest, TwoSendersGiveTheStatusOfTheirPrioritiesAndTheHighestIsActive)
{
    struct Case
    {
        int m_SecondPriority;
        unsigned m_ExpectedSenders;
        poUniverseStatus m_Status;
    };
    // Two senders where one is expected give the count status, even with different priorities.
    // Where two are expected, 100 and 120 are in order, while 100 and 100 leave no clear winner
    // and give the multiple-senders status.
    const Case kCases[] = {
        {120, 1, poUNIVERSE_STATUS_SENDER_COUNT},
        {120, 2, poUNIVERSE_STATUS_OK},
        {100, 2, poUNIVERSE_STATUS_MULTIPLE_SENDERS},
    };
    // FrameFor sets no CID, so the address is what tells the two sources apart here.
    luSimAcnSender second(m_Socket->GetLocalPort(), luIpv4Address::kLoopback, kSecondLoopback);
    ASSERT_TRUE(second.IsOpen());
    int number = 10;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(number);
        // Each case gets a new universe, numbered 10, 11 and 12, so that senders of an earlier
        // case are not counted again.
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, uint32_t(number));
        universe->SetExpectedSenders(c.m_ExpectedSenders);
        SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(number, 1, 100)));
        SendAndWait(second, luSimAcnSender::BuildData(FrameFor(number, 2, uint8_t(c.m_SecondPriority))));
        // The first source sends last, with level 3. If the second has priority 120, the received
        // level has to stay at its 2 although 3 is newer; with equal priorities the first source
        // is active and 3 gets through.
        SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(number, 3, 100)));
        Pass(universe);
        EXPECT_EQ(2u, universe->GetSenderCount());
        EXPECT_EQ(c.m_Status, universe->GetStatus());
        const poUniverseSender* active = universe->GetActiveSender();
        ASSERT_NE(nullptr, active);
        if (c.m_SecondPriority > 100)
        {
            EXPECT_EQ(kSecondLoopback, active->m_Address);
            EXPECT_EQ(120, active->m_Priority);
            EXPECT_EQ(2, universe->GetReceivedLevel(1));
        }
        else
        {
            // Equal priorities: the oldest sender stays active.
            EXPECT_EQ(luIpv4Address::kLoopback, active->m_Address);
            EXPECT_EQ(3, universe->GetReceivedLevel(1));
        }
        ++number;
    }
}

TEST_F(poACNReceiveThreadTest, TwoSourcesOnOneHostStayTwoSendersAndTheHigherPriorityHolds)
{
    // A console and its backup engine on one machine: one address, two CIDs.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 5);
    universe->SetExpectedSenders(2);
    luSimAcnSender::Frame console = FrameFor(5, 11, 150);
    luSimAcnSender::Frame backup = FrameFor(5, 22, 100);
    // Flipping the bits of one byte makes the CID certain to differ from the console's, whatever
    // that byte was.
    backup.m_Cid[15] ^= 0xFF;
    for (int i = 0; i < 3; ++i)
    {
        SendAndWait(*m_Source, luSimAcnSender::BuildData(console));
        SendAndWait(*m_Source, luSimAcnSender::BuildData(backup));
        // Checked right after a frame of the backup: the newest levels are 22, yet the console's
        // 11 must hold because 150 is above 100.
        EXPECT_EQ(11, universe->GetReceivedLevel(1)) << "the console holds after frame " << i;
    }
    ASSERT_EQ(2u, universe->GetSenderCount());
    EXPECT_EQ(luIpv4Address::kLoopback, universe->GetSenders()[0].m_Address);
    EXPECT_EQ(luIpv4Address::kLoopback, universe->GetSenders()[1].m_Address);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    // The text names the backup first although the console was the first to send.
    EXPECT_EQ("127.0.0.1, Priority: 100 | 127.0.0.1, Priority: 150", universe->GetSenderText());

    // The console says goodbye: its last levels are not taken and the
    // backup takes over at once, before any time-out.
    const uint32_t frames = universe->GetFrameCounter();
    // 0x40 is the Stream_Terminated bit in the options of the framing layer. The level 99 is used
    // nowhere else in this test, so it would show if the frame were taken.
    console.m_Options = 0x40;
    console.m_Levels.assign(512, 99);
    SendAndWait(*m_Source, luSimAcnSender::BuildData(console));
    EXPECT_EQ(frames, universe->GetFrameCounter());
    // The backup has sent nothing since the goodbye, so 22 can only come from the levels kept for
    // it while the console was active.
    EXPECT_EQ(22, universe->GetDataLevel(1));
    ASSERT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(100, universe->GetSenders()[0].m_Priority);
    EXPECT_EQ(22, universe->GetReceivedLevel(1));
    SendAndWait(*m_Source, luSimAcnSender::BuildData(backup));
    EXPECT_EQ(22, universe->GetReceivedLevel(1));

    // A goodbye from a source the universe does not know changes nothing
    // and asks for no universe.
    SendAndWait(*m_Source, luSimAcnSender::BuildData(console));
    // The show has no universe 6000. Ordinary data for an unknown number causes a request, so an
    // empty request list shows that the goodbye was dropped before that step.
    luSimAcnSender::Frame stranger = FrameFor(6000, 1);
    stranger.m_Options = 0x40;
    SendAndWait(*m_Source, luSimAcnSender::BuildData(stranger));
    EXPECT_EQ(1u, universe->GetSenderCount());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poACNReceiveThreadTest, RenumberedUniverseMovesToItsNewGroup)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    ASSERT_TRUE(m_Socket->IsUniverseJoined(7, luIpv4Address::kLoopback));
    // As the grid does: the value, then the notice.
    universe->GetIdProperty().SetValue(8);
    universe->Post(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    // Looked at directly after Post, without processing pending events in between: the change of
    // groups has to happen within the call.
    EXPECT_FALSE(m_Socket->IsUniverseJoined(7, luIpv4Address::kLoopback));
    EXPECT_TRUE(m_Socket->IsUniverseJoined(8, luIpv4Address::kLoopback));
    // Sent to the group of 8, so it arrives through the new membership and not merely by the port.
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(8, 44)), 8);
    EXPECT_EQ(44, universe->GetDataLevel(1));
    luProcessPendingEvents();

    // Art-Net leaves the group; back to sACN joins the group of the ID.
    universe->GetTypeProperty().SetValue(poUNIVERSE_TYPE_ARTNET);
    universe->OnPropertyChanged("GenericUniverse Type");
    EXPECT_FALSE(m_Socket->IsUniverseJoined(8, luIpv4Address::kLoopback));
    universe->GetTypeProperty().SetValue(poUNIVERSE_TYPE_SACN);
    universe->OnPropertyChanged("GenericUniverse Type");
    // The ID stayed 8 while the type was Art-Net, so the universe returns to group 8 and not to
    // the 7 it began with.
    EXPECT_TRUE(m_Socket->IsUniverseJoined(8, luIpv4Address::kLoopback));
    m_Pool.Remove(universe, true, true, true);
    // Zero shows that neither the old nor the new group is left behind.
    EXPECT_EQ(0u, m_Socket->GetMembershipCount());
}

// A hundred groups on one socket is well above the 20 memberships that Linux grants a socket by
// default.
TEST_F(poACNReceiveThreadTest, HundredJoinedUniversesAllReceive)
{
    std::vector<poUniverse*> universes;
    for (int number = 1; number <= 100; ++number)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_SACN, uint32_t(number)));
    EXPECT_EQ(100u, m_Socket->GetMembershipCount());
    // Sent in one run without waiting in between. With 638 bytes for a full data packet, up to
    // 63800 bytes may have to queue in the socket if the thread falls behind.
    for (int number = 1; number <= 100; ++number)
        ASSERT_TRUE(
            m_Source->SendMulticast(number, luSimAcnSender::BuildData(FrameFor(number, uint8_t(number)))));
    // An absolute count, which is right because nothing was sent before in this test.
    ASSERT_TRUE(WaitForDatagrams(*m_Thread, 100));
    for (int number = 1; number <= 100; ++number)
    {
        EXPECT_EQ(1u, universes[size_t(number - 1)]->GetFrameCounter()) << number;
        // The level equals the universe number, so a frame that reached the wrong universe would
        // show. Numbers above 255 would no longer fit into a level.
        EXPECT_EQ(number, universes[size_t(number - 1)]->GetDataLevel(512)) << number;
    }
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poACNReceiveThreadTest, FramingVariantsAreTakenAsTheStandardAllows)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    // Only 24 slots are sent: the channel count follows the frame, and slot 25 reads as 0.
    luSimAcnSender::Frame frame = FrameFor(2, 5, 100, 24);
    frame.m_RootVector = 3;
    SendAndWait(*m_Source, luSimAcnSender::BuildData(frame));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(24, universe->GetChannelCount());
    EXPECT_EQ(5, universe->GetDataLevel(24));
    EXPECT_EQ(0, universe->GetDataLevel(25));

    // An alternate start code carries no levels.
    frame = FrameFor(2, 9);
    frame.m_StartCode = 0xCC;
    SendAndWait(*m_Source, luSimAcnSender::BuildData(frame));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(5, universe->GetDataLevel(1));
    // Such a frame is well formed, so it is counted as skipped and not as malformed, and the
    // universe keeps level 5.
    EXPECT_EQ(1u, m_Thread->GetSkippedCount());
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());

    // A source that says goodbye carries no levels either: counted once as
    // skipped, whether the show has its universe or not.
    for (int number : {2, 7})
    {
        frame = FrameFor(number, 1);
        frame.m_Options = 0x40;
        SendAndWait(*m_Source, luSimAcnSender::BuildData(frame));
    }
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(3u, m_Thread->GetSkippedCount());
    // With nothing malformed, each datagram is either skipped or a frame: 4 sent are 3 skipped and
    // 1 taken.
    EXPECT_EQ(m_Thread->GetDatagramCount(), m_Thread->GetSkippedCount() + m_Thread->GetFrameCount());
}

// Preview data (a visualiser's stream) is not for live output: it changes
// no level, adds no sender and asks for no universe, and is counted.
TEST_F(poACNReceiveThreadTest, PreviewDataNeverReachesTheUniverse)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(2, 5)));
    ASSERT_EQ(1u, universe->GetFrameCounter());

    for (int number : {2, 8})
    {
        // Priority 200 is above the 100 of the live source, so these levels would win if the frame
        // were taken.
        luSimAcnSender::Frame frame = FrameFor(number, 200, 200);
        frame.m_Options = 0x80;
        const std::vector<uint8_t> packet = luSimAcnSender::BuildData(frame);
        // Makes sure the simulator really set the option. The offset is 38 bytes of root layer, 6
        // of flags, length and vector, 64 of source name, 1 of priority, 2 of synchronisation
        // address and 1 of sequence number: 112.
        ASSERT_EQ(0x80, packet[112]); // framing layer options: Preview_Data
        // Sends from a second address, so a preview frame that was let in would also raise the
        // sender count.
        luSimAcnSender other(m_Socket->GetLocalPort(), luIpv4Address::kLoopback, kSecondLoopback);
        ASSERT_TRUE(other.IsOpen());
        SendAndWait(other, packet);
    }
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(5, universe->GetDataLevel(1));
    EXPECT_EQ(1u, universe->GetSenderCount());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
    // The two preview frames appear in both counters: a preview frame is also a skipped one.
    EXPECT_EQ(2u, m_Thread->GetPreviewCount());
    EXPECT_EQ(2u, m_Thread->GetSkippedCount());
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
}

TEST_F(poACNReceiveThreadTest, UnknownUniverseIsRequestedOnceWithTypeSacn)
{
    for (int i = 0; i < 5; ++i)
        SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(4000, 1)));
    // Comparing the whole list shows that five frames lead to exactly one request. The additional
    // parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{4000, poUNIVERSE_TYPE_SACN}}), m_Sink.m_Requests);

    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 4000);
    // The earlier request must not block the number: once the universe exists, the next frame
    // reaches it.
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(4000, 8)), 4000);
    EXPECT_EQ(8, universe->GetDataLevel(1));
}

TEST_F(poACNReceiveThreadTest, BadDatagramsAreCountedAndReceptionGoesOn)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    typedef luSimAcnSender::Fault Fault;
    const Fault kFaults[] = {
        Fault::Truncated,          Fault::ShortHeader,        Fault::Oversized,
        Fault::LyingRootLength,    Fault::LyingFramingLength, Fault::LyingDmpLength,
        Fault::LyingPropertyCount, Fault::WrongPacketId,      Fault::WrongPreamble,
        Fault::WrongRootFlags,     Fault::WrongRootVector,    Fault::WrongFramingVector,
        Fault::WrongAddressType,   Fault::OnlyStartCode,
    };
    // The faulty packets are built for universe 1, which exists, with level 9, so one that slipped
    // through would raise its frame counter.
    for (Fault fault : kFaults)
        SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(1, 9), fault));
    // Another protocol on the port, a single byte and more than the buffer.
    SendAndWait(*m_Source,
                std::vector<uint8_t>({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 3, 0}));
    SendAndWait(*m_Source, std::vector<uint8_t>(1, 0x10));
    SendAndWait(*m_Source, std::vector<uint8_t>(1600, 0x00));
    // 14 faults and the 3 packets written out above make 17. The list adjusts the count by itself,
    // but the 3 has to be changed by hand along with those packets.
    EXPECT_EQ(sizeof(kFaults) / sizeof(kFaults[0]) + 3, m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    EXPECT_TRUE(m_Sink.m_Requests.empty());

    // A good frame at the end shows that the thread is still running and that nothing of the bad
    // packets disturbs the next one.
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(1, 66)));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(66, universe->GetDataLevel(1));
}

// What sources send beside their data, again and again: synchronisation
// and universe discovery (the extended root vector 8). Passed over at the
// root layer as well-formed, whatever universes the discovery names: no
// request, no frame, nothing kept.
TEST_F(poACNReceiveThreadTest, SynchronisationAndDiscoveryArePassedOverAtTheRootLayer)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    // Both packets below start with these 16 bytes, which their root lengths do not include.
    const uint8_t kRoot[] = {0x00, 0x10, 0x00, 0x00, 0x41, 0x53, 0x43, 0x2D,
                             0x45, 0x31, 0x2E, 0x31, 0x37, 0x00, 0x00, 0x00};
    const uint8_t kCid[16] = {0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    // Synchronisation, 49 bytes: root (length 33, vector 8), framing
    // (length 11, vector 1, sequence 7, synchronisation address 1,
    // reserved).
    std::vector<uint8_t> sync(kRoot, kRoot + sizeof(kRoot));
    // The lower 12 bits of the first two bytes are the length, counted from those bytes to the end
    // of the packet: 6 + 16 + 11 = 33, or 0x21. With the 16 bytes before them that makes 49.
    sync.insert(sync.end(), {0x70, 0x21, 0x00, 0x00, 0x00, 0x08});
    sync.insert(sync.end(), kCid, kCid + sizeof(kCid));
    sync.insert(sync.end(), {0x70, 0x0B, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00, 0x01, 0x00, 0x00});
    ASSERT_EQ(49u, sync.size());
    // Universe discovery naming universes 1, 2 and 4000: root (length
    // 110, vector 8), framing (length 88, vector 2, a source name,
    // reserved), discovery layer (length 14, vector 1, page 0 of 0, the
    // three numbers).
    std::vector<uint8_t> discovery(kRoot, kRoot + sizeof(kRoot));
    // 0x6E is 110, the 126 bytes of the packet less the first 16. The framing length 0x58 further
    // down is 88: 6 + 64 for the name + 4 reserved + 14 for the discovery layer.
    discovery.insert(discovery.end(), {0x70, 0x6E, 0x00, 0x00, 0x00, 0x08});
    discovery.insert(discovery.end(), kCid, kCid + sizeof(kCid));
    discovery.insert(discovery.end(), {0x70, 0x58, 0x00, 0x00, 0x00, 0x02});
    // The name field has a fixed size, so the rest stays zero; a shorter vector would shift what
    // follows and make both outer lengths wrong.
    std::vector<uint8_t> name(64, 0);
    name[0] = 'D';
    name[1] = 'e';
    name[2] = 's';
    name[3] = 'k';
    discovery.insert(discovery.end(), name.begin(), name.end());
    discovery.insert(discovery.end(), {0x00, 0x00, 0x00, 0x00});
    // The numbers take two bytes each, high byte first: 0x0FA0 is 4000. Universe 1 exists and the
    // other two do not, so a packet taken by mistake would show either at the universe or in the
    // requests.
    discovery.insert(discovery.end(),
                     {0x70, 0x0E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x0F, 0xA0});
    ASSERT_EQ(126u, discovery.size());

    for (int round = 0; round < 50; ++round)
    {
        SendAndWait(*m_Source, sync);
        SendAndWait(*m_Source, discovery);
    }
    // 50 rounds of two packets.
    EXPECT_EQ(100u, m_Thread->GetSkippedCount());
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, m_Thread->GetFrameCount());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    EXPECT_EQ(0u, universe->GetSenderCount());

    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(1, 42)));
    EXPECT_EQ(42, universe->GetDataLevel(1));
}

TEST_F(poACNReceiveThreadTest, DeletedUniverseLeavesTheTableAndIsLookedUpAgain)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 5);
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(5, 1)));
    // The thread's table leads from a universe number to its object; the entry is checked once a
    // frame has come in.
    ASSERT_EQ(universe, m_Thread->GetTableEntry(5));
    m_Pool.Remove(universe, true, false, true);
    // The entry has to be cleared along with the universe, or the next frame for 5 would go
    // through a pointer to a deleted object.
    EXPECT_EQ(nullptr, m_Thread->GetTableEntry(5));

    poUniverse* again = AddUniverse(poUNIVERSE_TYPE_SACN, 5);
    SendAndWait(*m_Source, luSimAcnSender::BuildData(FrameFor(5, 2)));
    // The new object could happen to get the address of the old one, so the empty entry above and
    // the new level below are needed as proof besides this comparison.
    EXPECT_EQ(again, m_Thread->GetTableEntry(5));
    EXPECT_EQ(2, again->GetDataLevel(1));
}
