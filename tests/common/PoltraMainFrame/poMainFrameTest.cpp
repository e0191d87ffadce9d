/*
 * Runs a real main frame against simulated Art-Net, sACN and Brevant senders over loopback and
 * reads the outcome from the global pool, the lists and the frame's handlers. The fixture makes a
 * frame before its tests and closes it afterwards, because the frame sets up globals on opening
 * and clears them on shutting down. What comes from the network passes through receive threads and
 * queued events, so the tests wait in the event loop with a deadline instead of checking right
 * after sending. Where exact times matter, the ticks are called by hand. Two tests make a frame of
 * their own without the fixture.
 */
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "common/Program/poGlobals.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poArtNetRdmEvent.h"
#include "common/Socket/Dmx/poArtPollReplyEvent.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luSimBrevantSender.h"
#include "tests/support/luTestApp.h"
#include "tests/support/poStandInRdmDevice.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <chrono>
#include <memory>

namespace
{
// The first part of the address stands in the top byte, 0x7F being 127. All of 127.x is loopback,
// so the polls stay on the machine while their target still differs from the senders' 127.0.0.1.
constexpr uint32_t kPollTarget = 0x7F000002; // 127.0.0.2

// The poll port is where the frame sends its polls, not a port it opens, so it is the one that has
// to be given from outside.
poMainFrame::Ports FreePorts(uint16_t pollPort = 0)
{
    poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
    ports.m_ArtNetPoll = pollPort;
    return ports;
}

// Closes the frame as the user does and waits until it is gone.
void CloseFrame(poMainFrame* frame)
{
    // A forced Close may delete the frame later, from the event loop. The weak reference turns
    // null at that moment, while the plain pointer would dangle and could not be asked.
    wxWeakRef<wxFrame> ref(frame);
    frame->Close(true);
    luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
    EXPECT_EQ(ref.get(), nullptr);
}

// A show object that adds up the milliseconds of its ticks.
class TickCounter : public luCanvasObjectWithProperties
{
public:
    TickCounter()
    {
        m_Position.Init(this, "Position");
        AddProperty(&m_Position);
    }
    // The times are added up instead of the calls being counted, so a missed tick and a wrong
    // duration both show in the sum.
    void OnTick(int milliseconds) override { m_Milliseconds += milliseconds; }
    int m_Milliseconds = 0;
};

// A main frame on free ports whose ArtPoll goes to a listener of the test
// at the broadcast target 127.0.0.2 (the senders of the tests use
// 127.0.0.1: a broadcast target never becomes a sender of a universe); the
// sACN groups are joined on the loopback interface only.
class poMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The targets are global and outlast the frame, so they are kept here and put back in
        // TearDown.
        m_SavedBroadcast = g_BroadcastAddresses;
        ASSERT_TRUE(m_PollListener.Open());
        // Port 0 lets the system choose. The listener has to be bound before the frame is made,
        // because the chosen port goes into the frame's constructor.
        ASSERT_TRUE(m_PollListener.Bind(kPollTarget, 0));
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", FreePorts(m_PollListener.GetLocalPort()));
        m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
        // The frame made its targets from the interface choice; these stand
        // until its first check of the interfaces.
        wxArrayString targets;
        targets.Add("127.0.0.2");
        SetBroadcastAddresses(targets);
    }

    void TearDown() override
    {
        // Null when a test has closed the frame itself, or when SetUp stopped at a failed
        // assertion before making one, since TearDown runs then too.
        if (m_Frame)
            CloseFrame(m_Frame);
        // Stand-in RDM devices of a test went with the frame's show.
        poStandInRdmDevice::Uninstall();
        // Put back after the frame is gone, because a living frame sets the targets itself when it
        // checks the interfaces.
        SetBroadcastAddresses(m_SavedBroadcast);
    }

    // The system chose the port, so the senders have to ask the open socket for it.
    uint16_t ArtNetPort() const { return m_Frame->GetArtNetSocket()->GetLocalPort(); }

    // Exists before SetUp makes the frame, so messages raised in the frame's constructor are
    // recorded here too.
    luScriptedPrompt m_Prompt;
    luUdpSocket m_PollListener;
    poMainFrame* m_Frame = nullptr;
    wxArrayString m_SavedBroadcast;
};
} // namespace

TEST(MainFrame, OpensWithTitleAndClosesCleanly)
{
    poMainFrame* frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
    frame->Show();
    luProcessPendingEvents();
    // The frame sets its own title; the text given to the constructor is not what it shows.
    EXPECT_EQ(frame->GetTitle(), "Varnholt Quillon Net by Varnholt Quillon Ziviruro");
    EXPECT_GE(frame->GetMinSize().GetWidth(), 800);
    wxWeakRef<wxFrame> ref(frame);
    EXPECT_TRUE(frame->Close(true));
    luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(poMainFrameTest, StartsThePoolTheListsTheSocketsAndTheWorkers)
{
    EXPECT_EQ(m_Frame, g_MainFrame);
    ASSERT_NE(nullptr, g_Pool);
    EXPECT_EQ(luPool::MaxCapacity, g_Pool->GetCapacity());
    ASSERT_NE(nullptr, g_UniverseList);
    ASSERT_NE(nullptr, g_NetworkItemList);
    EXPECT_EQ("Universe", g_UniverseList->GetType());
    EXPECT_EQ("Network Item", g_NetworkItemList->GetType());
    // The lists are held as references of the pool and are not among its objects: later tests find
    // a count of 1 after creating one universe.
    EXPECT_TRUE(g_Pool->HasReference(g_UniverseList));
    EXPECT_TRUE(g_Pool->HasReference(g_NetworkItemList));
    ASSERT_NE(nullptr, g_UniverseTimer);
    EXPECT_TRUE(g_UniverseTimer->IsRunning());
    EXPECT_TRUE(m_Frame->GetArtNetSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetAcnSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetBrevantSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetArtNetThread()->IsStarted());
    EXPECT_TRUE(m_Frame->GetAcnThread()->IsStarted());
    EXPECT_TRUE(m_Frame->GetBrevantThread()->IsStarted());
    EXPECT_EQ(m_Frame, m_Frame->GetArtNetThread()->GetFrame());
    EXPECT_TRUE(m_Frame->IsTimerRunning());
    EXPECT_FALSE(g_CommunicationPaused);
    // A socket that fails to open is reported with a message, so no questions means that all
    // opened.
    EXPECT_EQ(0u, m_Prompt.GetQuestions().size());

    // IsRunning alone could be a mere flag. A clock that moves on shows that the timer is really
    // working.
    const uint32_t clock = poUniverseTimer::GetClock();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return poUniverseTimer::GetClock() > clock; }, luWaitDeadlineMs));
}

TEST_F(poMainFrameTest, UniversesFirstSeenOnTheNetworkAreCreatedAndThenReceive)
{
    luSimArtNetSender node(ArtNetPort());
    luSimAcnSender source(m_Frame->GetAcnSocket()->GetLocalPort());
    luSimBrevantSender console(m_Frame->GetBrevantSocket()->GetLocalPort());
    luSimAcnSender::Frame frame;
    // 300 does not fit into one byte, so a number cut to 8 bits would end up as 44 and not be
    // found.
    frame.m_Universe = 300;

    // Each sender keeps sending until its universe exists and holds its
    // levels (the main timer is running, so frame counts restart each
    // second).
    auto receives = [](poUniverseType type, int number, int level)
    {
        // Null during the first rounds, before the frame has created the universe, so it is
        // checked before the level is read.
        poUniverse* universe = FindUniverse(number, type);
        return universe && universe->GetDataLevel(1) == level;
    };
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            node.SendDmx(0x0A, 0, std::vector<uint8_t>(512, 33));
            frame.m_Levels.assign(512, 44);
            source.SendUnicast(luSimAcnSender::BuildData(frame));
            // Brevant addresses run on across universes: 2 * 512 + 1 = 1025 is the first channel
            // after two full universes, which is channel 1 of universe 3.
            console.Send(luSimBrevantSender::BuildBlock(2 * 512 + 1, 1, {0x01, 55}));
            return receives(poUNIVERSE_TYPE_ARTNET, 0x0A, 33) && receives(poUNIVERSE_TYPE_SACN, 300, 44) &&
                   receives(poUNIVERSE_TYPE_BREVANT, 3, 55);
        },
        luWaitDeadlineMs));

    poUniverse* artNet = FindUniverse(0x0A, poUNIVERSE_TYPE_ARTNET);
    // Art-Net numbers are named in hexadecimal with two digits, so 0x0A gives "0A"; the sACN and
    // Brevant names below use decimal.
    EXPECT_EQ("0A Art-Net", artNet->GetName());
    // The last channel, to show that the whole frame of 512 levels was taken over.
    EXPECT_EQ(33, artNet->GetDataLevel(512));
    poUniverse* sacn = FindUniverse(300, poUNIVERSE_TYPE_SACN);
    EXPECT_EQ("300 sACN", sacn->GetName());
    EXPECT_EQ(44, sacn->GetDataLevel(1));
    // The new sACN universe joined its group.
    EXPECT_TRUE(m_Frame->GetAcnSocket()->IsUniverseJoined(300, luIpv4Address::kLoopback));
    poUniverse* brevant = FindUniverse(3, poUNIVERSE_TYPE_BREVANT);
    EXPECT_EQ("3 Brevant", brevant->GetName());
    EXPECT_EQ(55, brevant->GetDataLevel(1));
    EXPECT_EQ(3u, g_UniverseList->GetCount());
    EXPECT_EQ(3u, g_Pool->GetCount());

    // Placed on the plan view in order of creation, ten to a row.
    std::vector<std::pair<float, float>> places;
    // Which of the three universes is created first depends on the arrival of the packets, so the
    // places alone are compared and not which universe holds them.
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        poUniverse* universe = wxDynamicCast(object, poUniverse);
        places.emplace_back(universe->GetPositionProperty().GetValue(0),
                            universe->GetPositionProperty().GetValue(1));
    }
    EXPECT_EQ((std::vector<std::pair<float, float>>{{50, 50}, {100, 50}, {150, 50}}), places);
}

TEST_F(poMainFrameTest, RequestsQueuedTwiceCreateOneUniverse)
{
    // Both requests are queued before either is handled, as happens when more packets of an
    // unknown universe arrive before the frame has created it. The second has to find the universe
    // that the first made.
    wxQueueEvent(m_Frame, new poRequestUniverseEvent(0x0102, poUNIVERSE_TYPE_ARTNET));
    wxQueueEvent(m_Frame, new poRequestUniverseEvent(0x0102, poUNIVERSE_TYPE_ARTNET));
    luProcessPendingEvents();
    EXPECT_EQ(1u, g_Pool->GetCount());
    poUniverse* universe = FindUniverse(0x0102, poUNIVERSE_TYPE_ARTNET);
    ASSERT_NE(nullptr, universe);
    // 0x0102 is 1 * 256 + 2 = 258.
    EXPECT_EQ(258u, universe->GetUniverseId());
    // The lookup made for the threads has to give the same object as the one through the list.
    EXPECT_EQ(universe, poUniverse::FindUniverseForThread(0x0102, poUNIVERSE_TYPE_ARTNET));

    // A number that the type cannot carry makes nothing.
    wxQueueEvent(m_Frame, new poRequestUniverseEvent(0, poUNIVERSE_TYPE_SACN));
    luProcessPendingEvents();
    EXPECT_EQ(1u, g_Pool->GetCount());
}

TEST_F(poMainFrameTest, PollRepliesReachTheHandler)
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> replies;
    // The bytes are copied, so that they can be compared after the handler has returned.
    m_Frame->SetArtPollReplyHandler(
        [&](uint32_t sender, const uint8_t* reply, size_t size)
        { replies.emplace_back(sender, std::vector<uint8_t>(reply, reply + size)); });
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> reply =
        luSimArtNetSender::BuildPollReply(0x0A000007, "Node", "Long", 0x0801, mac);
    luSimArtNetSender node(ArtNetPort());
    ASSERT_TRUE(node.Send(reply));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !replies.empty(); }, luWaitDeadlineMs));
    EXPECT_EQ(luIpv4Address::kLoopback, replies[0].first);
    // The handler gets the first 207 bytes even if the packet is longer. The built reply must have
    // at least that many for this comparison to hold.
    EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 207), replies[0].second);
}

TEST_F(poMainFrameTest, ArtNetRdmPacketsReachTheRdmHandler)
{
    struct Packet
    {
        uint16_t m_OpCode;
        uint32_t m_Sender;
        std::vector<uint8_t> m_Bytes;
    };
    std::vector<Packet> packets;
    m_Frame->SetArtNetRdmHandler(
        [&](uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size) {
            packets.push_back({opCode, sender, std::vector<uint8_t>(packet, packet + size)});
        });
    const std::vector<uint8_t> table =
        luSimArtNetSender::BuildTodData(0, 1, {{0x4C, 0x53, 0, 0, 0xAB, 0xCD}});
    const std::vector<uint8_t> reply = luSimArtNetSender::BuildRdm(0, 1, std::vector<uint8_t>(25, 0x5A));
    luSimArtNetSender gateway(ArtNetPort());
    ASSERT_TRUE(gateway.Send(table));
    ASSERT_TRUE(gateway.Send(luSimArtNetSender::BuildRdm(0, 1, {}))); // no message: dropped
    ASSERT_TRUE(gateway.Send(reply));
    // Loopback keeps the order: once the reply is in, the empty one is gone.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return packets.size() >= 2; }, luWaitDeadlineMs));
    // The wait ends at two or more; this makes sure that the empty message did not come through as
    // a third.
    ASSERT_EQ(2u, packets.size());
    EXPECT_EQ(poArtNetPacket::kOpTodData, packets[0].m_OpCode);
    EXPECT_EQ(luIpv4Address::kLoopback, packets[0].m_Sender);
    // RDM packets are handed on whole, header included, unlike the poll reply that is cut to a
    // fixed length.
    EXPECT_EQ(table, packets[0].m_Bytes);
    EXPECT_EQ(poArtNetPacket::kOpRdm, packets[1].m_OpCode);
    EXPECT_EQ(reply, packets[1].m_Bytes);
}

namespace
{
// A gateway at the poll target: it reads what the frame's Art-Net socket
// sends there until an ArtTodRequest comes (the polls of every second are
// passed over), then answers from its own address with the table.
bool AnswerTodRequest(luUdpSocket& listener, luSimArtNetSender& gateway, const std::vector<uint8_t>& table,
                      std::vector<uint8_t>* request)
{
    uint8_t buffer[1500];
    luUdpSocket::Datagram datagram;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
    {
        // Each wait lasts 100 ms at most, so the end time above is checked again even when nothing
        // arrives.
        if (listener.Receive(buffer, sizeof(buffer), &datagram, 100) != luReceiveStatus::Received)
            continue;
        // The Art-Net opcode stands in bytes 8 and 9 with the low byte first, so 0x00, 0x80 is
        // 0x8000, the ArtTodRequest. The size is tested first, because after a shorter datagram
        // these bytes would be left from an earlier one.
        if (datagram.m_Size >= 10 && buffer[8] == 0x00 && buffer[9] == 0x80)
        {
            request->assign(buffer, buffer + datagram.m_Size);
            return gateway.Send(table);
        }
    }
    return false;
}
} // namespace

// Another maker's gateway asked for its RDM device table answers it; its
// devices join the show once, however often it answers.
TEST_F(poMainFrameTest, GatewayAnsweringTheTodRequestGetsItsDevicesOnce)
{
    poStandInRdmDevice::Install();
    poNetworkItem* item = new poNetworkItem;
    // The item has the listener's address, so its request arrives at m_PollListener.
    item->SetIpAddress(kPollTarget);
    ASSERT_TRUE(g_Pool->Add(item, true));
    luSimArtNetSender gateway(ArtNetPort(), luIpv4Address::kLoopback, kPollTarget);
    ASSERT_TRUE(gateway.IsOpen());
    const std::vector<uint8_t> table = luSimArtNetSender::BuildTodData(
        0, 1, {{0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD}, {0x4C, 0x53, 0x00, 0x00, 0x00, 0x02}});
    const auto expected = poArtNetPacket::BuildArtTodRequest(0xFF);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(item->SendArtTodRequest());
        std::vector<uint8_t> request;
        ASSERT_TRUE(AnswerTodRequest(m_PollListener, gateway, table, &request));
        EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), request);
        if (round == 0)
        {
            ASSERT_TRUE(
                luRunEventLoopUntil([&] { return item->GetRdmDeviceCount() == 2; }, luWaitDeadlineMs));
            // Marked, so that the repeated table is seen to have arrived.
            poStandInRdmDevice::Made()[1]->m_Lifetime = 1;
        }
        else
        {
            // The second table adds nothing to count, so its arrival is seen by the lifetime
            // alone: it goes from the 1 set above back to the full value.
            ASSERT_TRUE(luRunEventLoopUntil(
                [&] { return poStandInRdmDevice::Made()[1]->m_Lifetime == poArtNetRdmDevice::kLifetime; },
                luWaitDeadlineMs));
        }
    }
    EXPECT_EQ(2u, item->GetRdmDeviceCount());
    EXPECT_EQ(2u, poStandInRdmDevice::Made().size());
    // The text is made of the first two bytes, a dash and the other four: 4C 53, then 00 00 AB CD.
    EXPECT_EQ("4C53-0000ABCD", poStandInRdmDevice::Made()[0]->m_UidText);

    // A table whose count promises more than it holds brings its whole
    // UIDs; one cut before its count brings nothing. A new device found
    // behind it, then, shows the cut one was passed over.
    std::vector<uint8_t> lying =
        luSimArtNetSender::BuildTodData(0, 1, {{0x4C, 0x53, 0, 0, 0, 3}, {0x4C, 0x53, 0, 0, 0, 4}});
    // Byte 27 holds the number of UIDs in the packet. It now says 9 where two were written.
    lying[27] = 9;
    // A UID takes six bytes, so cutting three leaves the one ending in 3 whole and the one ending
    // in 4 incomplete. That makes one new device, three in all.
    lying.resize(lying.size() - 3);
    // Takes bytes 0 to 26 and so ends right before the count. It is sent first, so the device from
    // the next packet shows that this one is already dealt with.
    ASSERT_TRUE(gateway.Send(std::vector<uint8_t>(table.begin(), table.begin() + 27)));
    ASSERT_TRUE(gateway.Send(lying));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return item->GetRdmDeviceCount() == 3; }, luWaitDeadlineMs));
    // The third device could be followed by a wrong fourth, so a little more time is given before
    // counting again.
    luRunEventLoopFor(100);
    EXPECT_EQ(3u, item->GetRdmDeviceCount());
    EXPECT_EQ("4C53-00000003", poStandInRdmDevice::Made()[2]->m_UidText);
}

TEST_F(poMainFrameTest, WhilePausedNothingIsCreatedOrHandedOn)
{
    int handled = 0;
    m_Frame->SetArtPollReplyHandler([&](uint32_t, const uint8_t*, size_t) { ++handled; });
    m_Frame->SetArtNetRdmHandler([&](uint16_t, uint32_t, const uint8_t*, size_t) { ++handled; });
    m_Frame->SetCommunicationPaused(true);
    EXPECT_TRUE(g_CommunicationPaused);
    EXPECT_FALSE(m_Frame->IsTimerRunning());
    EXPECT_TRUE(m_Frame->GetArtNetThread()->IsPaused());
    EXPECT_TRUE(m_Frame->GetAcnThread()->IsPaused());
    EXPECT_TRUE(m_Frame->GetBrevantThread()->IsPaused());
    EXPECT_TRUE(g_UniverseTimer->IsPaused());

    // Put straight into the frame's queue, like events that the threads posted just before the
    // pause. The frame itself has to drop them, since pausing the threads does not take them back.
    wxQueueEvent(m_Frame, new poRequestUniverseEvent(1, poUNIVERSE_TYPE_ARTNET));
    wxQueueEvent(m_Frame, new poArtPollReplyEvent());
    const std::vector<uint8_t> rdm = luSimArtNetSender::BuildRdm(0, 1, {1, 2, 3});
    wxQueueEvent(m_Frame, new poArtNetRdmEvent(poArtNetPacket::kOpRdm, rdm.data(), rdm.size(), 1));
    luSimArtNetSender node(ArtNetPort());
    // The same through the socket, to cover the receive thread as well.
    node.SendDmx(1, 0, std::vector<uint8_t>(512, 1));
    node.Send(rdm);
    // Nothing is expected to happen, so there is no condition to wait for, just a fixed time in
    // which a mistake could show.
    luRunEventLoopFor(100);
    EXPECT_EQ(0u, g_Pool->GetCount());
    EXPECT_EQ(0, handled);

    m_Frame->SetCommunicationPaused(false);
    EXPECT_FALSE(g_CommunicationPaused);
    EXPECT_TRUE(m_Frame->IsTimerRunning());
    EXPECT_FALSE(m_Frame->GetArtNetThread()->IsPaused());
    EXPECT_FALSE(g_UniverseTimer->IsPaused());
    wxQueueEvent(m_Frame, new poArtPollReplyEvent());
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            node.SendDmx(1, 0, std::vector<uint8_t>(512, 1));
            return FindUniverse(1, poUNIVERSE_TYPE_ARTNET) != nullptr;
        },
        luWaitDeadlineMs));
    // One call, for the reply queued after the pause. A higher number would mean that something
    // from the pause was kept and handed on later.
    EXPECT_EQ(1, handled);
}

TEST_F(poMainFrameTest, MainTimerTicksEveryObjectAndPollsOnceASecond)
{
    // The test drives the ticks: the event loop does not run, so the
    // frame's own timer does not fire meanwhile.
    TickCounter* counter = new TickCounter;
    g_Pool->Add(counter, true);
    // A global that outlasts the test, so its value is kept and put back at the end.
    const int holdOff = g_InequalityHoldOff;
    // At 50 ms a tick this reaches 0 after 10 ticks; the other 10 show that it does not go below.
    g_InequalityHoldOff = 500;

    uint8_t buffer[64];
    luUdpSocket::Datagram datagram;
    for (int tick = 0; tick < 19; ++tick)
        m_Frame->OnTick(50);
    // 19 * 50 = 950, just short of the second, so no poll may have been sent yet.
    EXPECT_EQ(950, counter->m_Milliseconds);
    EXPECT_EQ(luReceiveStatus::TimedOut, m_PollListener.Receive(buffer, sizeof(buffer), &datagram, 50));
    // The 20th tick completes 1000 ms and brings the poll.
    m_Frame->OnTick(50);
    ASSERT_EQ(luReceiveStatus::Received, m_PollListener.Receive(buffer, sizeof(buffer), &datagram, 1000));
    const auto poll = poArtNetPacket::BuildArtPoll();
    EXPECT_EQ(std::vector<uint8_t>(poll.begin(), poll.end()),
              std::vector<uint8_t>(buffer, buffer + datagram.m_Size));
    // Polls leave from the Art-Net socket itself, so that nodes answering the sender's port reach
    // the socket that is being read.
    EXPECT_EQ(ArtNetPort(), datagram.m_SourcePort);
    // Counted down while above 0, so it stops there.
    EXPECT_EQ(0, g_InequalityHoldOff);
    g_InequalityHoldOff = holdOff;
}

TEST_F(poMainFrameTest, ClosingEmptiesTheShowStopsTheWorkersAndReleasesTheGlobals)
{
    for (int number = 1; number <= 20; ++number)
        wxQueueEvent(m_Frame, new poRequestUniverseEvent(number, poUNIVERSE_TYPE_SACN));
    luProcessPendingEvents();
    ASSERT_EQ(20u, g_Pool->GetCount());
    // Groups are joined on the loopback interface alone, so each universe accounts for exactly one
    // membership.
    EXPECT_EQ(20u, m_Frame->GetAcnSocket()->GetMembershipCount());

    const auto start = std::chrono::steady_clock::now();
    // Called directly instead of closing the frame, so that the frame is still there to be asked
    // about what it has released.
    m_Frame->ShutDown();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Every worker is woken, not waited out; on a quiet machine this takes a
    // few milliseconds, the bound only catches a stop that hangs.
    EXPECT_LT(elapsed.count(), 2000);
    EXPECT_TRUE(m_Frame->IsShutDown());
    EXPECT_TRUE(g_CommunicationPaused);
    EXPECT_EQ(nullptr, g_Pool);
    EXPECT_EQ(nullptr, g_UniverseList);
    EXPECT_EQ(nullptr, g_NetworkItemList);
    EXPECT_EQ(nullptr, g_UniverseTimer);
    EXPECT_EQ(nullptr, g_MainFrame);
    EXPECT_EQ(nullptr, m_Frame->GetArtNetThread());
    EXPECT_EQ(nullptr, m_Frame->GetAcnSocket());
    EXPECT_FALSE(m_Frame->IsTimerRunning());

    // Late events find nothing to work on.
    wxQueueEvent(m_Frame, new poRequestUniverseEvent(1, poUNIVERSE_TYPE_ARTNET));
    luProcessPendingEvents();
    // Lifting the pause after the shutdown must not start the timer again, because the pool it
    // would work on is gone.
    m_Frame->SetCommunicationPaused(false);
    EXPECT_FALSE(m_Frame->IsTimerRunning());
    CloseFrame(m_Frame);
    // Tells TearDown that there is no frame left to close.
    m_Frame = nullptr;
    // The shutdown set this global, and it would otherwise carry over into the next test.
    g_CommunicationPaused = false;
}

TEST_F(poMainFrameTest, SocketsThatCannotOpenAreReportedAndTheRestGoesOn)
{
    // Ports held by sockets that do not share them.
    luUdpSocket held[3];
    for (luUdpSocket& socket : held)
    {
        ASSERT_TRUE(socket.Open());
        ASSERT_TRUE(socket.Bind(luIpv4Address::kAny, 0));
    }
    // The held ports go to the three receiving sockets, so each of them fails to open.
    poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
    ports.m_ArtNet = held[0].GetLocalPort();
    ports.m_Acn = held[1].GetLocalPort();
    ports.m_Brevant = held[2].GetLocalPort();
    m_Prompt.ClearQuestions();
    // The fixture's frame has to go before the next is made, since both use the same globals, such
    // as g_Pool and g_MainFrame. The new one is kept in m_Frame, so TearDown closes it.
    CloseFrame(m_Frame);
    m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);

    // The messages come in the order Art-Net, Brevant, sACN, which is not the order of the held
    // array.
    ASSERT_EQ(3u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Error initializing Art-Net socket", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Error initializing Brevant socket", m_Prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ("Error initializing sACN socket", m_Prompt.GetQuestions()[2].m_Message);
    for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
        EXPECT_EQ("Message", question.m_Caption);
    // No thread waits on a socket that is not open.
    EXPECT_EQ(nullptr, m_Frame->GetArtNetThread());
    EXPECT_EQ(nullptr, m_Frame->GetAcnThread());
    EXPECT_EQ(nullptr, m_Frame->GetBrevantThread());
    // This thread does not depend on the three sockets and has to run without them.
    EXPECT_TRUE(m_Frame->GetTakeOverThread()->IsStarted());
    EXPECT_TRUE(m_Frame->IsTimerRunning());
    EXPECT_NE(nullptr, g_Pool);
}

TEST_F(poMainFrameTest, NewObjectsArePlacedTenToARowPerKind)
{
    // These universes are not added to the pool, so the test owns them; placing works on the
    // object alone.
    std::vector<std::unique_ptr<poUniverse>> universes;
    for (int i = 0; i < 11; ++i)
    {
        universes.emplace_back(new poUniverse);
        m_Frame->PlaceNewObject(universes.back().get());
    }
    TickCounter other;
    // A position away from the origin, so that the change made by placing can be seen.
    other.SetPosition(7, 7, false);
    m_Frame->PlaceNewObject(&other);
    poUniverse twelfth;
    m_Frame->PlaceNewObject(&twelfth);

    auto place = [](luCanvasObjectWithProperties& object)
    {
        return std::make_pair(object.GetPositionProperty().GetValue(0),
                              object.GetPositionProperty().GetValue(1));
    };
    // The universe with index i, counted from 0, gets x = 50 + 50 * (i % 10) and y = 50 + 50 * (i
    // / 10). Index 9 ends the first row at 500, 50 and index 10 starts the second at 50, 100.
    EXPECT_EQ(std::make_pair(50.0f, 50.0f), place(*universes[0]));
    EXPECT_EQ(std::make_pair(100.0f, 50.0f), place(*universes[1]));
    EXPECT_EQ(std::make_pair(500.0f, 50.0f), place(*universes[9]));
    EXPECT_EQ(std::make_pair(50.0f, 100.0f), place(*universes[10]));
    // An object of another kind takes no place in the row and is put at 0, 0.
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), place(other));
    // Index 11 gives column 1 of the second row. Had the other object been counted, x would be
    // 150.
    EXPECT_EQ(std::make_pair(100.0f, 100.0f), place(twelfth));
}

TEST(MainFrameWiring, SelectedUniverseShowsInThePropertyGridAndEditsCanBeUndone)
{
    poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
    ports.m_ArtNetPoll = 1;
    poMainFrame* frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);
    frame->Show();
    ASSERT_NE(frame->GetPropertyGrid(), nullptr);
    EXPECT_EQ(g_PropertyGrid, frame->GetPropertyGrid());
    ASSERT_NE(g_UndoController, nullptr);
    poUniverse* universe = new poUniverse;
    universe->SetName("Stage");
    g_Pool->Add(universe, true);
    universe->SetSelected(true, true, 0);
    // The grid is filled from the event loop and not within SetSelected, so the property has to be
    // waited for.
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] { return frame->GetPropertyGrid()->GetPropertyByName("GenericName"); }, luWaitDeadlineMs));
    wxPGProperty* item = frame->GetPropertyGrid()->GetPropertyByName("GenericName");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValueAsString(), "Stage");
    // Acts as an edit by the user would, with the grid's change events, so the value reaches the
    // universe and the undo controller. Setting the name on the universe directly would not test
    // that path.
    frame->GetPropertyGrid()->ChangePropertyValue(item, wxVariant("Front"));
    EXPECT_EQ(universe->GetName(), "Front");
    g_UndoController->Undo();
    EXPECT_EQ(universe->GetName(), "Stage");
    wxWeakRef<wxFrame> ref(frame);
    frame->Close(true);
    luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
    EXPECT_EQ(ref.get(), nullptr);
    // The grid and the undo controller belong to the frame's lifetime, so their globals must be
    // null once it is gone.
    EXPECT_EQ(g_PropertyGrid, nullptr);
    EXPECT_EQ(g_UndoController, nullptr);
}
