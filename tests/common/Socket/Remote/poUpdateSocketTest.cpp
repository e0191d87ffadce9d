// The updater's scans, its recording of the devices that answer, and the
// IP settings it sends, against simulated update nodes on loopback.
#include "common/Socket/Remote/poUpdateSocket.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "tests/common/Socket/Remote/poUpdateTestSupport.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimFlood.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace
{
const uint32_t kSimA = 0x7F000102; // 127.0.1.2
const uint32_t kSimB = 0x7F000103;
const uint32_t kSimC = 0x7F000104;

struct UpdateSocket : poUpdateFixture
{
    // Scans with the given passes and lets them run out.
    void Scan(int passes)
    {
        m_Updater.StartScan(passes);
        ASSERT_TRUE(TickUntil([this] { return !m_Updater.IsBusy(); }, passes + 3));
    }

    // Answers the IP question with these settings.
    void AnswerIp(bool isStatic, uint32_t address, uint32_t mask, uint32_t gateway)
    {
        m_Updater.SetIpQuestion(
            [=](wxWindow*, uint32_t, uint32_t, uint32_t)
            {
                poUpdateSocket::IpSettings settings;
                settings.m_Ok = true;
                settings.m_Static = isStatic;
                settings.m_Address = address;
                settings.m_Mask = mask;
                settings.m_Gateway = gateway;
                return settings;
            });
    }

    // Set IP from the menu to its end: ten passes, the question, ten more,
    // the requests.
    void RunSetIp()
    {
        m_Updater.SetIpAddress();
        ASSERT_TRUE(TickUntil([this] { return !m_Updater.IsBusy() && m_Updater.GetNextState() == 0; }, 40));
    }
};
} // namespace

TEST_F(UpdateSocket, AScanCreatesNodesOfTheAnsweringModelsWithTheirFields)
{
    m_Broadcasts = {0x7F0001FF}; // the interface broadcast of the simulated network
    luSimUpdateNode& a = AddSim(kSimA);
    a.m_Model = "Poltra node8";
    a.m_DeviceNumber = 0x0102;
    a.m_Mask = 0xFFFF0000;
    a.m_Gateway = 0x7F000101;
    a.m_Platform[1] = 0x09;
    luSimUpdateNode& b = AddSim(kSimB);
    b.m_Model = "Poltra node3";
    b.m_NoFirmware = true;
    luSimUpdateNode& unknown = AddSim(kSimC);
    unknown.m_Model = "Toaster 3000";

    Scan(10);
    // Ten passes, each to 255.255.255.255 and to the interface broadcast.
    EXPECT_EQ(10u, SentTo(poUpdateSocket::kWideBroadcast, 0x0010).size());
    EXPECT_EQ(10u, SentTo(0x7F0001FF, 0x0010).size());

    ASSERT_EQ(2u, m_NetworkItemList.GetCount());
    poVRKNode* nodeA = poUpdateSocket::FindNodeByIp(kSimA);
    ASSERT_NE(nullptr, nodeA);
    EXPECT_EQ("VRK Poltra node8", nodeA->GetItemType());
    EXPECT_EQ("Poltra node8", nodeA->GetName());
    EXPECT_EQ("127.0.1.2", nodeA->GetValueStringByLabel("IP Address"));
    EXPECT_EQ("V 3.10", nodeA->GetSoftwareVersion());
    EXPECT_EQ(0x0102, nodeA->m_UpdateDeviceNumber);
    EXPECT_EQ(0xFFFF0000u, nodeA->m_UpdateMask);
    EXPECT_EQ(0x7F000101u, nodeA->m_UpdateGateway);
    EXPECT_EQ(0x0009, nodeA->m_UpdatePlatform);
    poVRKNode* nodeB = poUpdateSocket::FindNodeByIp(kSimB);
    ASSERT_NE(nullptr, nodeB);
    EXPECT_EQ("VRK Poltra node3", nodeB->GetItemType());
    EXPECT_EQ("No firmware", nodeB->GetSoftwareVersion());
    // A model that names no node type makes nothing.
    EXPECT_EQ(nullptr, poUpdateSocket::FindNodeByIp(kSimC));
}

TEST_F(UpdateSocket, ALaterReplyUpdatesTheNodeAndKeepsTheNameTheUserGaveIt)
{
    luSimUpdateNode& a = AddSim(kSimA);
    Scan(1);
    poVRKNode* node = poUpdateSocket::FindNodeByIp(kSimA);
    ASSERT_NE(nullptr, node);
    node->SetName("Stage Left");
    a.m_Firmware = "V 3.20";
    a.m_DeviceNumber = 7;
    Scan(1);
    ASSERT_EQ(1u, m_NetworkItemList.GetCount());
    EXPECT_EQ("Stage Left", node->GetName());
    EXPECT_EQ("V 3.20", node->GetSoftwareVersion());
    EXPECT_EQ(7, node->m_UpdateDeviceNumber);
}

TEST_F(UpdateSocket, AnUnknownModelChangesNotEvenTheNodeAtItsAddress)
{
    poVRKNode* node = AddNode("VRK Poltra node8", kSimA, false);
    node->SetSoftwareVersion("V 1.00");
    luSimUpdateNode& a = AddSim(kSimA);
    a.m_Model = "Toaster 3000";
    Scan(1);
    EXPECT_EQ("V 1.00", node->GetSoftwareVersion());
    EXPECT_EQ(0, node->m_UpdateDeviceNumber);
}

TEST_F(UpdateSocket, DatagramsThatAreNotTheProtocolsOrNotAwaitedAreDropped)
{
    std::vector<uint8_t> reply(186, 0);
    const uint8_t header[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    const char model[] = "Poltra node8";
    std::copy(model, model + sizeof(model) - 1, reply.begin() + 8);
    struct Case
    {
        const char* name;
        size_t size;
        size_t byte;
        uint8_t value;
    };
    const Case kCases[] = {{"7 bytes", 7, 0, 0x12},
                           {"prefix 12 34 56 79", 186, 3, 0x79},
                           {"byte 7 = 1", 186, 7, 0x01},
                           {"56 bytes, no firmware text", 56, 0, 0x12}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(reply.begin(), reply.begin() + static_cast<long>(c.size));
        bytes[c.byte] = c.value;
        const luExactBytes exact(bytes);
        m_Updater.HandleDatagram(exact.Data(), exact.Size(), kSimA);
        EXPECT_EQ(0u, m_NetworkItemList.GetCount());
    }
    // A connect reply while idle changes nothing.
    const std::vector<uint8_t> connectReply = {0x12, 0x34, 0x56, 0x78, 0x00, 0x21, 0x00, 0x00};
    m_Updater.HandleDatagram(connectReply.data(), connectReply.size(), kSimA);
    EXPECT_EQ(0, m_Updater.GetState());
    // The whole reply is taken.
    const luExactBytes exact(reply);
    m_Updater.HandleDatagram(exact.Data(), exact.Size(), kSimA);
    EXPECT_EQ(1u, m_NetworkItemList.GetCount());
}

TEST_F(UpdateSocket, StaticSettingsGiveEachFurtherNodeTheNextAddressTwiceToEveryTarget)
{
    m_Broadcasts = {0xC0A801FF, 0x0A0000FF};
    poVRKNode* nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i] = AddNode("VRK Poltra node8", 0x7F000110 + uint32_t(i));
        nodes[i]->m_UpdateDeviceNumber = uint16_t(0x0100 + i);
        nodes[i]->m_UpdatePlatform = 0x0007;
    }
    // A node without a device number gets nothing and uses no address.
    poVRKNode* unnumbered = AddNode("VRK Poltra node8", 0x7F000120);
    AnswerIp(true, 0xC0A8010A, 0xFFFFFF00, 0xC0A80101);
    m_Sent.clear();
    RunSetIp();

    const uint32_t targets[] = {poUpdateSocket::kWideBroadcast, 0xC0A801FF, 0x0A0000FF};
    for (uint32_t target : targets)
    {
        const auto requests = SentTo(target, 0x0088);
        ASSERT_EQ(6u, requests.size());
        for (int n = 0; n < 3; ++n)
        {
            std::vector<uint8_t> expected(282, 0);
            const uint8_t head[] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x88, 0x00, 0x00, // set IP
                                    0x01, uint8_t(n),                               // device number
                                    0x00, 0x07,                                     // platform
                                    0x00, 0x00,                                     //
                                    uint8_t(10 + n), 1, 168, 192,                   // 192.168.1.10 + n, reversed
                                    0x00, 0xFF, 0xFF, 0xFF,                         // 255.255.255.0
                                    1, 1, 168, 192};                                // gateway 192.168.1.1
            std::copy(head, head + sizeof(head), expected.begin());
            EXPECT_EQ(expected, requests[size_t(2 * n)]) << "node " << n;
            EXPECT_EQ(expected, requests[size_t(2 * n + 1)]) << "node " << n;
        }
    }
    EXPECT_EQ("192.168.1.10", nodes[0]->GetValueStringByLabel("IP Address"));
    EXPECT_EQ("192.168.1.11", nodes[1]->GetValueStringByLabel("IP Address"));
    EXPECT_EQ(0xC0A8010Cu, nodes[2]->GetIpAddress());
    EXPECT_EQ(0x7F000120u, unnumbered->GetIpAddress());
    // The take-over thread learns the new address from the next picture.
    nodes[0]->SetStatus(poITEM_STATUS_ONLINE);
    bool found = false;
    for (const poTakeOverFeed::Node& published : poTakeOverSnapshot::Build(m_NetworkItemList.GetList()))
        found = found || published.m_Address == 0xC0A8010Au;
    EXPECT_TRUE(found);
}

TEST_F(UpdateSocket, DynamicSettingsSendZeroesAndShowNoAddress)
{
    poVRKNode* node = AddNode("VRK Poltra node8", 0x7F000110);
    node->m_UpdateDeviceNumber = 5;
    AnswerIp(false, 0, 0, 0);
    RunSetIp();
    const auto requests = SentTo(poUpdateSocket::kWideBroadcast, 0x0088);
    ASSERT_EQ(2u, requests.size());
    EXPECT_TRUE(std::all_of(requests[0].begin() + 12, requests[0].end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ("0.0.0.0", node->GetValueStringByLabel("IP Address"));
}

TEST_F(UpdateSocket, AddressesThatWouldLeaveTheNetworkAreRefusedAndNothingIsSent)
{
    struct Case
    {
        const char* name;
        uint32_t address;
        uint32_t mask;
        bool sent;
    };
    const Case kCases[] = {
        {"a.b.c.254 for three", 0xC0A801FE, 0xFFFFFF00, false},
        {"network address", 0xC0A80100, 0xFFFFFF00, false},
        {"a.b.c.252 for three", 0xC0A801FC, 0xFFFFFF00, true},
        {"address 0", 0, 0xFFFFFF00, false},
        {"mask 0", 0xC0A8010A, 0, false},
    };
    poVRKNode* nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i] = AddNode("VRK Poltra node8", 0x7F000110 + uint32_t(i));
        nodes[i]->m_UpdateDeviceNumber = uint16_t(1 + i);
    }
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
        {
            nodes[i]->SetIpAddress(0x7F000110 + uint32_t(i));
            nodes[i]->SetSelected(true, false, 0);
        }
        m_Sent.clear();
        m_Prompt.ClearQuestions();
        AnswerIp(true, c.address, c.mask, 0);
        RunSetIp();
        EXPECT_EQ(c.sent, !SentTo(poUpdateSocket::kWideBroadcast, 0x0088).empty());
        EXPECT_EQ(c.sent, Messages().empty());
        if (!c.sent)
        {
            EXPECT_EQ(0x7F000110u, nodes[0]->GetIpAddress());
        }
    }
}

TEST_F(UpdateSocket, SimulatedNodesTakeTheirNewAddressesAndARescanFindsThem)
{
    m_Broadcasts = {0x7F0001FF};
    AddSim(kSimA).m_DeviceNumber = 11;
    AddSim(kSimB).m_DeviceNumber = 12;
    luSimUpdateNode& zero = AddSim(kSimC);
    zero.m_DeviceNumber = 0;
    Scan(2);
    ASSERT_EQ(3u, m_NetworkItemList.GetCount());
    for (luObjectWithProperties* object : m_NetworkItemList.GetList())
        object->SetSelected(true, false, 0);
    AnswerIp(true, 0x7F00010A, 0xFFFFFF00, 0x7F000101); // 127.0.1.10
    RunSetIp();
    EXPECT_EQ(0x7F00010Au, m_Sims[0]->Address());
    EXPECT_EQ(0x7F00010Bu, m_Sims[1]->Address());
    EXPECT_EQ(0xFFFFFF00u, m_Sims[1]->m_Mask);
    EXPECT_EQ(kSimC, m_Sims[2]->Address());

    // The nodes keep their objects at the new addresses; a rescan finds
    // them there and makes no new ones.
    Scan(2);
    EXPECT_EQ(3u, m_NetworkItemList.GetCount());
    poVRKNode* moved = poUpdateSocket::FindNodeByIp(0x7F00010A);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(11, moved->m_UpdateDeviceNumber);
    EXPECT_NE(nullptr, poUpdateSocket::FindNodeByIp(0x7F00010B));
    EXPECT_NE(nullptr, poUpdateSocket::FindNodeByIp(kSimC));
}

TEST_F(UpdateSocket, BusyOrNothingSelectedIsSaidAndChangesNothing)
{
    m_Updater.SetIpAddress();
    m_Updater.UpdateFirmware();
    AddNode("VRK Poltra node8", kSimA);
    m_Updater.StartScan(5);
    m_Updater.SetIpAddress();
    m_Updater.UpdateFirmware();
    const std::vector<wxString> expected = {"No Device Selected", "No Device Selected",
                                            "Busy updating. Please wait for the update process to finish!",
                                            "Busy updating. Please wait for the update process to finish!"};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ("Set IP", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_EQ("Update Firmware", m_Prompt.GetQuestions()[1].m_Caption);
    EXPECT_EQ(0, m_Updater.GetNextState());
}

// A flood of answers arriving while the window is busy waits in the
// socket's queue with the awaited answers among it: the queue is larger
// than the one the system gives a socket by itself, and never smaller.
TEST_F(UpdateSocket, TheQueueHoldsMoreThanTheSystemsDefault)
{
    luUdpSocket plain;
    ASSERT_TRUE(plain.Open());
    int byDefault = 0;
    ASSERT_TRUE(plain.GetOption(SOL_SOCKET, SO_RCVBUF, &byDefault));
    poUpdateSocket updater(nullptr, 6006, 0);
    ASSERT_TRUE(updater.IsOpen());
    int granted = 0;
    socklen_t length = sizeof(granted);
    ASSERT_EQ(0, getsockopt(updater.GetHandle(), SOL_SOCKET, SO_RCVBUF, &granted, &length));
    // Larger, unless the system gives more by itself.
    if (byDefault < luUdpSocket::kLargeReceiveBuffer)
        EXPECT_GT(granted, byDefault);
    else
        EXPECT_GE(granted, byDefault);
}

// An idle updater does not wake the program ten times a second: its timer
// runs while a job runs, through the ticks of a dialog a step opens, and
// rests again when the job is done.
TEST_F(UpdateSocket, TheTimerRunsOnlyWhileAJobRuns)
{
    poUpdateSocket updater(nullptr, 6006, 0);
    ASSERT_TRUE(updater.IsOpen());
    EXPECT_FALSE(updater.IsTimerRunning()) << "idle: the event loop reads the replies";
    // Nothing leaves the test: the scans' queries are only counted.
    int sent = 0;
    updater.SetBroadcastSource([] { return std::vector<uint32_t>(); });
    updater.SetSender([&sent](const uint8_t*, size_t, uint32_t) { return ++sent > 0; });
    AddNode("VRK Poltra node8", kSimA);
    bool runningInDialog = false;
    updater.SetIpQuestion(
        [&](wxWindow*, uint32_t, uint32_t, uint32_t)
        {
            updater.OnTick(); // a tick of the dialog's own loop
            runningInDialog = updater.IsTimerRunning();
            return poUpdateSocket::IpSettings(); // cancelled
        });
    updater.SetIpAddress();
    EXPECT_TRUE(updater.IsTimerRunning()) << "the scan before the question";
    const auto jobLeft = [&]
    { return updater.IsBusy() || updater.GetNextState() != poUpdateSocket::UPDATE_IDLE; };
    for (int i = 0; i < 30 && jobLeft(); ++i)
        updater.OnTick();
    EXPECT_FALSE(jobLeft());
    EXPECT_EQ(10, sent) << "one query a pass, to no interface";
    EXPECT_TRUE(runningInDialog) << "a nested tick leaves the job's timer alone";
    EXPECT_FALSE(updater.IsTimerRunning()) << "the job is done";

    updater.SetTimerRunning(false);
    updater.StartScan(2);
    EXPECT_FALSE(updater.IsTimerRunning()) << "a test that ticks by hand keeps it stopped";
}

// A stream of answers that the GUI thread cannot take as fast as they come
// holds it no longer than a pass: what a pass cannot handle in its time is
// read and dropped, counted and said in the log, and the next pass begins
// with what is new.
TEST_F(UpdateSocket, AFloodOfAnswersIsBoundedByTimeAndTheRestIsDropped)
{
    // What they say plays no part.
    const std::vector<uint8_t> reply(16, 0);
    luUdpSocket flooder;
    ASSERT_TRUE(flooder.Open());
    ASSERT_TRUE(flooder.Bind(kSimA, 0));
    // Every look at the pass's clock costs it a millisecond: it handles 99
    // of them in its 100 ms of handling.
    int64_t now = 1000;
    m_Updater.GetPass().SetClock([&now] { return ++now; });
    // Few enough for the socket's queue to hold them all.
    constexpr int kSent = 130;
    for (int i = 0; i < kSent; ++i)
        ASSERT_TRUE(
            flooder.SendTo(reply.data(), reply.size(), luIpv4Address::kLoopback, m_Updater.GetLocalPort()));
    // Loopback hands every datagram over before SendTo returns.
    const int64_t start = now;
    const int handled = m_Updater.ProcessWaiting();
    EXPECT_LT(handled, kSent);
    EXPECT_GT(handled, 0);
    EXPECT_EQ(static_cast<uint64_t>(kSent - handled), m_Updater.GetPass().GetDroppedCount());
    EXPECT_LE(now - start, poReceivePass::kPassMilliseconds + 10)
        << "the pass and the two looks that begin and end it";
    ASSERT_GE(m_Log.GetCount(), 1u);
    EXPECT_TRUE(m_Log.GetEntries().front().m_Message.StartsWith("Update-protocol datagrams came faster"))
        << m_Log.GetEntries().front().m_Message;
    // Nothing waits any more; the pass rests first.
    EXPECT_EQ(0, m_Updater.ProcessWaiting());
    now += poReceivePass::kRestMilliseconds;
    EXPECT_EQ(0, m_Updater.ProcessWaiting());
    EXPECT_EQ(static_cast<uint64_t>(kSent - handled), m_Updater.GetPass().GetDroppedCount());
}

// While the socket's watch rests over a flood (it reads in turns below
// drawing and input), the 100 ms timer does not read at its own priority:
// a sifting pass there would hold the window ten times a second.
TEST_F(UpdateSocket, WhileTheWatchRestsOverAFloodTheTimerLeavesTheReadingToIt)
{
    ASSERT_TRUE(m_Updater.IsOpen());
    // Every look at the pass's clock stands for a millisecond of handling.
    int64_t looks = 0;
    m_Updater.GetPass().SetClock([&looks] { return ++looks; });
    std::vector<uint8_t> reply(186, 0);
    const uint8_t header[8] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    // At most 10 s and 200,000 datagrams.
    luSimFlood flood(0x7F00010A, m_Updater.GetLocalPort(), reply, 20000, 200000, 10000);
    ASSERT_TRUE(flood.IsRunning());
    ASSERT_TRUE(luRunEventLoopUntil([this] { return m_Updater.IsWatchResting(); }, 10000))
        << "the watch found the flood";
    const int64_t before = looks;
    m_Updater.OnTimerStep();
    EXPECT_EQ(before, looks) << "the timer ran a pass while the watch rests";
    flood.Stop();
    // Once the flood is over the watch reads as soon as a datagram waits.
    EXPECT_TRUE(luRunEventLoopUntil([this] { return !m_Updater.IsWatchResting(); }, 10000));
}
