#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Program/poReceivePass.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luSimFlood.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using R = luSimRdmResponder;

// A node the program reads and asks for its RDM device table, and that
// never answers either: the program awaits it. Whatever it sends costs the
// program a millisecond (a device table of many devices, say).
class AwaitedFlooder : public poVRKNode
{
public:
    void HandleReply(const uint8_t*, size_t, uint32_t) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (std::chrono::steady_clock::now() < until)
        {
        }
    }
};

struct RdmTechnicianFlood : poNetworkItemFixture, poRdmNodeHarness
{
    using poRdmNodeHarness::Run;

    RdmTechnicianFlood() : poRdmNodeHarness(m_Pool, nullptr, 1) {}

    // Ticks of 10 ms of the technician's node and device only (the
    // flooders' ticks do not run: they stay awaited for the whole test),
    // each with two turns of the socket's watch a real millisecond or more
    // apart, until done or limitMs of test time went by.
    template <typename Done> void RunWhileFlooded(poRdmDevice* device, int limitMs, Done done)
    {
        for (int t = 0; t < limitMs && !done(); t += kTick)
        {
            m_Clock += kTick;
            if (m_Clock % 1000 == 0)
                m_Node->RecordSender(kSim, "RDM Node", 0, 0);
            m_Node->OnTick(kTick);
            device->OnTick(kTick);
            // A request of the port's went out and is not answered yet.
            if (m_Port->IsRdmWaiting())
            {
                ++m_InFlight;
                m_Commanded += m_Node->AwaitsCommandedAnswer() ? 1 : 0;
                m_Awaited += m_Node->AwaitsAnswer() ? 1 : 0;
            }
            m_Sim.Process(kTick);
            for (int turn = 0; turn < 2; ++turn)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                m_Socket.ProcessWaiting();
            }
        }
    }

    // Ticks that found a request of the port in flight, and how many of
    // them found the node commanded, and awaited.
    int m_InFlight = 0;
    int m_Commanded = 0;
    int m_Awaited = 0;
};

size_t CountSets(const R& responder, uint16_t pid)
{
    const std::vector<uint16_t> pids = responder.RequestedPids(R::kSet);
    return static_cast<size_t>(std::count(pids.begin(), pids.end(), pid));
}
} // namespace

// Two hundred nodes that received data made, each of which the program
// reads and asks for its RDM device table, never answer; from 127.0.1.1 on
// they flood the port, 15,000 datagrams a second in all: with chat (which
// is no answer: they lose their awaited places; each costs the chat pane
// 200 microseconds) or with what looks like the device table they were
// asked for (they keep them, and fill the awaited class: each costs a
// millisecond). The DMX addresses the technician sets through the
// simulated node's RDM device are answered all the same, each on its first
// sending: the node that carries the technician's own RDM request is the
// technician's commanded node while the request is in flight. The loading
// the program began on its own left it merely awaited.
TEST_F(RdmTechnicianFlood, TheTechniciansRdmSetsAreAnsweredWhileAwaitedNodesFloodThePort)
{
    struct Case
    {
        const char* m_Name;
        uint16_t m_Opcode;
    };
    const Case kCases[] = {
        {"device tables", poNodeProtocol::NODE_OP_RDM_DEVICE_LIST},
        {"chat", poNodeProtocol::NODE_OP_CHAT},
    };
    R& responder = AddResponder(0x4C5300000101ull);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(responder.Uid());
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    // The loading the program begins on its own leaves the node awaited,
    // not commanded.
    device->ReloadProperties();
    RunWhileFlooded(device, 10000,
                    [&]
                    {
                        return m_InFlight > 0 && device->GetLoadState() == poRdmDevice::kLoaded &&
                               device->GetQueuedCount() == 0 && !m_Port->IsRdmWaiting();
                    });
    ASSERT_GT(m_InFlight, 0);
    EXPECT_EQ(0, m_Commanded) << "the loading was the program's own";
    EXPECT_EQ(m_InFlight, m_Awaited);
    m_Socket.SetChatHandler(
        [](const wxString&, const wxString&)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until)
            {
            }
        });
    std::vector<uint32_t> flooders;
    for (uint32_t i = 1; i <= 200; ++i)
    {
        const uint32_t address = 0x7F000100u + i; // 127.0.1.1 ...
        flooders.push_back(address);
        poNetworkItem* made =
            poNetworkItem::CreateReceived(address,
                                          [address]
                                          {
                                              poVRKNode* created = new AwaitedFlooder;
                                              created->SetIpAddress(address);
                                              created->AddPort("Port 1", poPORT_KIND_OUTPUT);
                                              return created;
                                          });
        poVRKNode* flooder = dynamic_cast<poVRKNode*>(made);
        ASSERT_NE(nullptr, flooder);
        flooder->ReadConfiguration();
        flooder->SendRdmDeviceListRequest(0);
        ASSERT_TRUE(flooder->AwaitsAnswer());
    }
    auto* address = dynamic_cast<luUIntProperty*>(device->FindProperty("InfoAddress"));
    ASSERT_NE(nullptr, address);
    unsigned value = 10;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        std::vector<uint8_t> datagram(c.m_Opcode == poNodeProtocol::NODE_OP_CHAT
                                          ? poNodeProtocol::kChatSize
                                          : poNodeProtocol::kRdmDeviceListSize,
                                      0);
        if (c.m_Opcode == poNodeProtocol::NODE_OP_CHAT)
            poNodeProtocol::BuildChat("flood", datagram.data());
        else
            poNodeProtocol::WriteHeader(datagram.data(), c.m_Opcode);
        // At most 30 s and 450,000 datagrams; stopped when the case ends.
        luSimFlood flood(flooders, m_Socket.GetLocalPort(), datagram, 15000, 450000, 30000);
        ASSERT_EQ(200u, flood.GetSources());
        ASSERT_TRUE(flood.IsRunning());
        for (int i = 0; i < 500 && !m_Socket.GetPass().IsResting(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            m_Socket.ProcessWaiting();
        }
        ASSERT_TRUE(m_Socket.GetPass().IsResting()) << "a flood the program cannot take";
        const uint64_t droppedBefore = m_Socket.GetPass().GetDroppedCount();
        const size_t setsBefore = CountSets(responder, R::DMX_START_ADDRESS);
        constexpr size_t kAsked = 10;
        m_InFlight = 0;
        m_Commanded = 0;
        const auto start = std::chrono::steady_clock::now();
        for (size_t asked = 1; asked <= kAsked; ++asked, ++value)
        {
            address->SetValue(value);
            device->OnPropertyChanged(address->GetNameRef());
            RunWhileFlooded(device, 3000,
                            [&] { return !m_Port->IsRdmWaiting() && device->GetQueuedCount() == 0; });
            EXPECT_EQ(value, responder.m_Root.m_StartAddress);
        }
        const auto end = std::chrono::steady_clock::now();
        size_t strays = 0;
        for (uint32_t f : flooders)
            strays += m_Socket.GetPass().IsStray(f) ? 1 : 0;
        if (c.m_Opcode == poNodeProtocol::NODE_OP_CHAT)
            EXPECT_GE(strays, poReceivePass::kAwaitedSenders) << "flooders lost their places";
        else
            EXPECT_EQ(0u, strays) << "flooders kept their places";
        EXPECT_GT(m_InFlight, 0);
        EXPECT_EQ(m_InFlight, m_Commanded) << "the technician's request in flight";
        EXPECT_FALSE(m_Node->AwaitsCommandedAnswer()) << "not once it was answered";
        EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
        EXPECT_GT(m_Socket.GetPass().GetDroppedCount(), droppedBefore) << "and was dropped meanwhile";
        const size_t sent = CountSets(responder, R::DMX_START_ADDRESS) - setsBefore;
        EXPECT_EQ(kAsked, sent) << "SETs sent again: their answers were dropped";
        const auto ms = static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count());
        RecordProperty(std::string("SetsSent ") + c.m_Name, std::to_string(sent));
        std::printf("[ measured ] %s flood: %zu DMX address SETs, %zu sent, %lld ms, flood sent %llu\n",
                    c.m_Name, kAsked, sent, ms, static_cast<unsigned long long>(flood.GetSent()));
        flood.Stop();
        // The flood is over once a window goes by without a drop.
        for (int i = 0; i < 500 && m_Socket.GetPass().IsResting(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            m_Socket.ProcessWaiting();
        }
    }
}
