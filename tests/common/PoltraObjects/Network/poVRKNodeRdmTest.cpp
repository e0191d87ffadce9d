#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "tests/common/PoltraObjects/Rdm/poRdmCollidingUids.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poLog.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luSimFlood.h"
#include "tests/support/luSimNode.h"
#include "tests/support/poStandInPortRdmDevice.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace
{
using R = luSimRdmResponder;
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2

const auto& kUids = kCollidingRdmUids;

// The real node-protocol socket and a show node with one output port, in
// front of a simulated node whose port 0 carries simulated responders.
struct VRKNodeRdm : poNodeSocketFixture
{
    VRKNodeRdm() : m_SavedEnabled(g_RdmEnabled), m_SavedMode(g_RdmMode), m_Sim(kSim, 0, 0)
    {
        g_RdmEnabled = true;
        g_RdmMode = 1;
        OpenSocket(m_Sim.Port());
        m_Sim.m_Rdm = true;
        m_Sim.m_Ports.resize(1);
        poBasePortProperty::s_CreateRdmDevice = [this](poBasePortProperty*, int port, const uint8_t* entry)
        {
            m_Devices.emplace_back(new poStandInPortRdmDevice(port, entry));
            return m_Devices.back().get();
        };
        m_Node = new poVRKNode;
        m_Node->SetName("RDM Node");
        m_Node->SetIpAddress(kSim);
        m_Port = m_Node->AddPort("Port 1", poPORT_KIND_OUTPUT);
        m_Port->SetRdmMode(1);
        m_Node->RecordSender(kSim, "RDM Node", 0, 0);
        m_Pool.Add(m_Node, true);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        // The node's first tick asks for the device tables at once; the
        // discoveries below come later, as a user's would.
        Run(10);
    }

    ~VRKNodeRdm() override
    {
        poBasePortProperty::s_CreateRdmDevice = nullptr;
        g_RdmEnabled = m_SavedEnabled;
        g_RdmMode = m_SavedMode;
    }

    // Main-timer ticks of 10 ms, each followed by the node's answers; the
    // node is heard from every second, as its poll replies would.
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 10)
        {
            m_Clock += 10;
            if (m_Clock % 1000 == 0)
                m_Node->RecordSender(kSim, "RDM Node", 0, 0);
            m_Node->OnTick(10);
            m_Sim.Process(10);
            m_Socket.ProcessWaiting();
        }
    }

    poStandInPortRdmDevice* DeviceFor(uint64_t uid)
    {
        for (const std::unique_ptr<poStandInPortRdmDevice>& device : m_Devices)
        {
            if (R::GetUid(device->m_Uid) == uid)
                return device.get();
        }
        return nullptr;
    }

    // Asks for the port's discovery and runs until its table came back.
    void Discover(bool full)
    {
        m_Node->SendPortRdmControl(full ? poRDM_CONTROL_FULL_DISCOVERY : poRDM_CONTROL_ADDITIONAL_DISCOVERY,
                                   0);
        Run(kSettle);
    }

    static constexpr int kSettle = poVRKNode::kRdmRefreshAfterControl + 100;

    bool m_SavedEnabled;
    int m_SavedMode;
    int m_Clock = 0;
    luSimNode m_Sim;
    poVRKNode* m_Node = nullptr;
    poBasePortProperty* m_Port = nullptr;
    std::vector<std::unique_ptr<poStandInPortRdmDevice>> m_Devices;
};
} // namespace

TEST_F(VRKNodeRdm, TwelveCollidingRespondersAreEachListedOnce)
{
    for (uint64_t uid : kUids)
        m_Sim.m_Ports[0].m_Bus.Add(uid);
    Discover(true);
    EXPECT_TRUE(m_Port->IsRdmActive());
    ASSERT_EQ(12u, m_Port->GetRdmDeviceCount());
    for (uint64_t uid : kUids)
        EXPECT_NE(nullptr, DeviceFor(uid)) << std::hex << uid;
    EXPECT_GE(m_Sim.m_Ports[0].m_Bus.m_Counts.m_Collisions, 6);

    // A second full discovery and the refresh after it list nobody twice.
    Discover(true);
    Run(poVRKNode::kRdmRefreshInterval);
    EXPECT_EQ(12u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(12u, m_Devices.size());

    // A newcomer is found by an additional discovery.
    m_Sim.m_Ports[0].m_Bus.Add(0x4C5300000004ull);
    Discover(false);
    EXPECT_EQ(13u, m_Port->GetRdmDeviceCount());
}

TEST_F(VRKNodeRdm, ARequestReachesItsResponderAndItsAnswerComesBack)
{
    R& responder = m_Sim.m_Ports[0].m_Bus.Add(kUids[4]);
    m_Sim.m_Ports[0].m_Bus.Add(kUids[5]);
    Discover(true);
    poStandInPortRdmDevice* device = DeviceFor(kUids[4]);
    ASSERT_NE(nullptr, device);
    const std::vector<uint8_t> request = R::BuildRequest(kUids[4], 0, 0, 0, R::kGet, R::DEVICE_INFO);
    device->m_Requests.push_back(request);
    ASSERT_TRUE(m_Port->QueueRdmDevice(device));
    Run(poBasePortProperty::kRdmListHoldOff + 50);

    ASSERT_EQ(1u, responder.RequestedPids().size());
    // Exactly the message the device built, checksum and all.
    EXPECT_EQ(request, responder.m_Requests.back());
    EXPECT_EQ(0, responder.m_ChecksumFailures);
    ASSERT_EQ(1u, device->m_Responses.size());
    R::Message answer;
    ASSERT_EQ(R::ParseResult::Ok,
              R::Parse(device->m_Responses[0].data(), device->m_Responses[0].size(), &answer));
    EXPECT_EQ(kUids[4], answer.m_Source);
    EXPECT_EQ(R::DEVICE_INFO, answer.m_Pid);
    EXPECT_EQ(19u, answer.m_Data.size());
    EXPECT_TRUE(DeviceFor(kUids[5])->m_Responses.empty());
}

// A node with RDM requests in flight is one the program awaits (in a flood
// its answers are handled before what the show's items send), until they
// are answered, or for two seconds when they are not.
TEST_F(VRKNodeRdm, ANodeAwaitsItsRdmAnswersUntilTheyComeOrForTwoSeconds)
{
    m_Sim.m_Ports[0].m_Bus.Add(kUids[4]);
    Discover(true);
    EXPECT_FALSE(m_Node->AwaitsAnswer()) << "everything was answered";
    m_Node->SendRdmDeviceListRequest(0);
    EXPECT_TRUE(m_Node->AwaitsAnswer()) << "a device-table request in flight";
    Run(20);
    EXPECT_FALSE(m_Node->AwaitsAnswer()) << "it was answered";

    m_Sim.m_Fault = luSimNode::Fault::Silent;
    m_Node->SendRdmDeviceListRequest(0);
    Run(poNodeRequestEngine::kRdmAwaitMilliseconds - 100);
    EXPECT_TRUE(m_Node->AwaitsAnswer()) << "not answered yet";
    Run(200);
    EXPECT_FALSE(m_Node->AwaitsAnswer()) << "a device that never answers is not awaited for ever";
}

// Twenty items of the show flood the port with chat, 15,000 a second in
// all (each costs the chat pane 200 microseconds here), more than the
// places the show's items have: the RDM answers of the node whose requests
// are in flight are handled all the same, each on its first sending.
TEST_F(VRKNodeRdm, RdmAnswersAreHandledWhileTheShowsItemsFloodThePort)
{
    m_Socket.SetChatHandler(
        [](const wxString&, const wxString&)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until)
            {
            }
        });
    R& responder = m_Sim.m_Ports[0].m_Bus.Add(kUids[4]);
    Discover(true);
    poStandInPortRdmDevice* device = DeviceFor(kUids[4]);
    ASSERT_NE(nullptr, device);
    std::vector<uint32_t> flooders;
    for (uint32_t i = 1; i <= 20; ++i)
    {
        const uint32_t address = 0x7F000400u + i; // 127.0.4.1 ...
        flooders.push_back(address);
        poNetworkItem* item = new poNetworkItem;
        item->SetIpAddress(address);
        m_Pool.Add(item, true);
    }
    std::vector<uint8_t> chat(poNodeProtocol::kChatSize, 0);
    poNodeProtocol::BuildChat("flood", chat.data());
    // At most 30 s and 450,000 datagrams.
    luSimFlood flood(flooders, m_Socket.GetLocalPort(), chat, 15000, 450000, 30000);
    ASSERT_TRUE(flood.IsRunning());
    for (int i = 0; i < 500 && !m_Socket.GetPass().IsResting(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_Socket.ProcessWaiting();
    }
    ASSERT_TRUE(m_Socket.GetPass().IsResting()) << "a flood the program cannot take";
    const size_t requestsBefore = responder.m_Requests.size();
    const std::vector<uint8_t> request = R::BuildRequest(kUids[4], 0, 0, 0, R::kGet, R::DEVICE_INFO);
    constexpr size_t kAsked = 10;
    for (size_t asked = 1; asked <= kAsked; ++asked)
    {
        device->m_Requests.push_back(request);
        ASSERT_TRUE(m_Port->QueueRdmDevice(device));
        // Ticks of 10 ms, each with two turns of the socket's watch a real
        // millisecond or more apart.
        for (int t = 0; t < 3000 && device->m_Responses.size() < asked; t += 10)
        {
            m_Clock += 10;
            if (m_Clock % 1000 == 0)
                m_Node->RecordSender(kSim, "RDM Node", 0, 0);
            m_Node->OnTick(10);
            m_Sim.Process(10);
            for (int turn = 0; turn < 2; ++turn)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                m_Socket.ProcessWaiting();
            }
        }
    }
    EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
    EXPECT_EQ(kAsked, device->m_Responses.size());
    const size_t sent = responder.m_Requests.size() - requestsBefore;
    EXPECT_LE(sent, kAsked + 1) << "requests sent again: answers were dropped";
    RecordProperty("RdmRequestsSent", std::to_string(sent));
    std::printf("[ measured ] %zu RDM requests answered with %zu sent under the flood\n",
                device->m_Responses.size(), sent);
}

TEST_F(VRKNodeRdm, ASubDevicesAnswerReachesTheSubDevice)
{
    R& responder = m_Sim.m_Ports[0].m_Bus.Add(kUids[0]);
    responder.m_SubDevices.resize(2);
    responder.m_SubDevices[1].m_DeviceLabel = "Second";
    Discover(true);
    ASSERT_EQ(1u, m_Devices.size());
    Run(poBasePortProperty::kRdmListHoldOff);
    poStandInPortRdmDevice sub(0, m_Devices[0]->m_Uid);
    sub.m_SubDevice = 2;
    sub.m_Requests.push_back(R::BuildRequest(kUids[0], 0, 0, 2, R::kGet, R::DEVICE_LABEL));
    ASSERT_TRUE(m_Port->QueueRdmDevice(&sub));
    Run(100);
    ASSERT_EQ(1u, sub.m_Responses.size());
    R::Message answer;
    ASSERT_EQ(R::ParseResult::Ok, R::Parse(sub.m_Responses[0].data(), sub.m_Responses[0].size(), &answer));
    EXPECT_EQ(2, answer.m_SubDevice);
    EXPECT_EQ(std::vector<uint8_t>({'S', 'e', 'c', 'o', 'n', 'd'}), answer.m_Data);
    EXPECT_TRUE(m_Devices[0]->m_Responses.empty());
    m_Port->RemoveRdmDevice(&sub);
}

TEST_F(VRKNodeRdm, LateAnswersArriveAfterTheirDelayAndRetriesAreSeen)
{
    struct Case
    {
        int delay;
        size_t sends; // what the responder hears
    };
    const Case kCases[] = {
        {100, 1}, {250, 2}, // the port's 200 ms ran out once
    };
    R& responder = m_Sim.m_Ports[0].m_Bus.Add(kUids[0]);
    Discover(true);
    poStandInPortRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);
    Run(poBasePortProperty::kRdmListHoldOff);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.delay);
        R::Plan plan;
        plan.m_DelayMs = c.delay;
        responder.SetPlan(R::DEVICE_LABEL, plan);
        responder.m_Requests.clear();
        device->m_Responses.clear();
        device->m_Requests.push_back(R::BuildRequest(kUids[0], 0, 0, 0, R::kGet, R::DEVICE_LABEL));
        ASSERT_TRUE(m_Port->QueueRdmDevice(device));
        Run(c.delay - 20);
        EXPECT_TRUE(device->m_Responses.empty()) << "not before its time";
        Run(40);
        EXPECT_FALSE(device->m_Responses.empty());
        Run(600);
        EXPECT_EQ(c.sends, responder.m_Requests.size());
    }
}

TEST_F(VRKNodeRdm, AResponderTakenOffTheLineIsNoLongerReported)
{
    for (int i = 0; i < 3; ++i)
        m_Sim.m_Ports[0].m_Bus.Add(kUids[i]);
    Discover(true);
    ASSERT_EQ(3u, m_Devices.size());
    for (const std::unique_ptr<poStandInPortRdmDevice>& device : m_Devices)
        device->m_Lifetime = 1;
    ASSERT_TRUE(m_Sim.m_Ports[0].m_Bus.Remove(kUids[1]));
    Run(poVRKNode::kRdmRefreshInterval + 100);
    EXPECT_EQ(poPortRdmDevice::kLifetime, DeviceFor(kUids[0])->m_Lifetime);
    EXPECT_EQ(1, DeviceFor(kUids[1])->m_Lifetime) << "its lifetime runs out";
    EXPECT_EQ(poPortRdmDevice::kLifetime, DeviceFor(kUids[2])->m_Lifetime);

    // Requests for it go unanswered.
    poStandInPortRdmDevice* gone = DeviceFor(kUids[1]);
    gone->m_Requests.push_back(R::BuildRequest(kUids[1], 0, 0, 0, R::kGet, R::DEVICE_INFO));
    ASSERT_TRUE(m_Port->QueueRdmDevice(gone));
    Run(poBasePortProperty::kRdmListHoldOff + 700);
    EXPECT_TRUE(gone->m_Responses.empty());
}

TEST_F(VRKNodeRdm, ABusyNodeHoldsThePortBack)
{
    m_Sim.m_Ports[0].m_Bus.Add(kUids[0]);
    Discover(true);
    poStandInPortRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);
    Run(poBasePortProperty::kRdmListHoldOff);
    m_Sim.m_RdmRefusals = 1;
    device->m_Requests.push_back(R::BuildRequest(kUids[0], 0, 0, 0, R::kGet, R::DEVICE_INFO));
    ASSERT_TRUE(m_Port->QueueRdmDevice(device));
    Run(20);
    EXPECT_GT(m_Port->GetRdmHoldOff(), 0) << "refused: the port waits";
    EXPECT_TRUE(device->m_Responses.empty());
    Run(400);
    EXPECT_EQ(1u, device->m_Responses.size()) << "the retry after the wait is answered";
}

// A node's device table makes RDM devices of the show only while the show
// holds fewer than received data may make; the log names the node.
TEST_F(VRKNodeRdm, ANodesDeviceTableMakesRdmDevicesOnlyUpToTheBound)
{
    struct Bound
    {
        Bound()
        {
            poRdmDevice::ReceivedBound().Reset();
            poRdmDevice::ReceivedBound().SetLimit(5);
        }
        ~Bound()
        {
            poRdmDevice::ReceivedBound().SetLimit(poRdmDevice::kReceivedLimit);
            poRdmDevice::ReceivedBound().Reset();
        }
    } bound;
    poBasePortProperty::s_CreateRdmDevice = [](poBasePortProperty* port, int index, const uint8_t* entry)
    { return poRdmDevice::CreateForPort(port, index, entry); };
    for (uint64_t uid : kUids)
        m_Sim.m_Ports[0].m_Bus.Add(uid);
    Discover(true);
    EXPECT_EQ(5u, m_Port->GetRdmDeviceCount());
    size_t devices = 0;
    for (luObjectWithProperties* object : *m_Pool.GetList())
        devices += dynamic_cast<poRdmDevice*>(object) ? 1 : 0;
    EXPECT_EQ(5u, devices);
    ASSERT_FALSE(m_Log.GetEntries().empty());
    bool logged = false;
    for (const poLog::Entry& entry : m_Log.GetEntries())
        logged = logged || (entry.m_Message.StartsWith("Received data creates no more RDM devices: the show holds 5") &&
                             entry.m_Message.Contains("from 127.0.0.2 ("));
    EXPECT_TRUE(logged);
}

// The devices a node's table brings reach the lists as additions, each with
// its notice inside one bulk update, so that a list takes them in rather
// than reading the whole show again.
TEST_F(VRKNodeRdm, ANodesDeviceTableTellsTheListsOfEachNewDevice)
{
    poBasePortProperty::s_CreateRdmDevice = [](poBasePortProperty* port, int index, const uint8_t* entry)
    { return poRdmDevice::CreateForPort(port, index, entry); };
    for (uint64_t uid : kUids)
        m_Sim.m_Ports[0].m_Bus.Add(uid);
    luEventRecorder lists;
    m_Pool.AddReference(&lists);
    Discover(true);
    m_Pool.RemoveReference(&lists);
    ASSERT_EQ(12u, m_Port->GetRdmDeviceCount());
    std::vector<int> expected = {luID_POOL_BEGIN_UPDATE};
    expected.insert(expected.end(), 12, luID_POOL_OBJECT_ADDED);
    expected.push_back(luID_POOL_END_UPDATE);
    EXPECT_EQ(expected, lists.Ints(luEVT_POOL_CHANGED));
    EXPECT_TRUE(lists.m_Records.back().m_EndsAdditionsOnly);
}
