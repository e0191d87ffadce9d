// The take-over thread's steps, driven one by one and captured on loopback
// by a simulated node: which port's levels go out at which step, the
// refresh passes, the live-level requests of viewed ports, and the models
// that number their ports on the wire differently.
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2

// A node that refuses levels for every port; its ports are outputs.
class poRefusingNode : public poVRKNode
{
public:
    bool PrepareDmxMessage(int, uint8_t*) override { return false; }
};

struct TakeOver : poNetworkItemFixture
{
    TakeOver() : m_Sim(kSim, 0, 0), m_Thread(&m_Socket)
    {
        luTraceEnable(false);
        EXPECT_TRUE(m_Socket.Init(nullptr, 0, m_Sim.Port(), kStation));
    }

    ~TakeOver() override { luTraceEnable(true); }

    template <typename T> T* AddOnlineNode(const wxString& name)
    {
        T* node = AddItem<T>(name);
        node->SetIpAddress(kSim);
        node->SetStatus(poITEM_STATUS_ONLINE);
        // Only output ports show their output.
        node->ApplyPortMacro(2, 1, 1);
        return node;
    }

    void Publish() { m_Thread.Publish(poTakeOverSnapshot::Build(m_NetworkItemList.GetList())); }

    // Runs steps and returns once the simulated node has read everything
    // they sent: an echo sent after them arrives after them.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Thread.OutputStep();
        uint8_t echo[kEchoSize] = {};
        BuildEcho(static_cast<uint16_t>(++m_Echoes), 0, echo);
        m_Socket.SendTo(echo, sizeof(echo), kSim);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (EchoesRead() < m_Echoes && std::chrono::steady_clock::now() < deadline)
        {
            m_Sim.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(m_Echoes, EchoesRead()) << "the simulated node read everything sent";
    }

    int EchoesRead() const
    {
        int count = 0;
        for (uint16_t word : m_Sim.m_Received)
            count += word == NODE_OP_ECHO ? 1 : 0;
        return count;
    }

    // The wire ports of the frames captured so far, in order.
    std::vector<int> FramePorts() const
    {
        std::vector<int> ports;
        for (const luSimNode::TakeOverFrame& frame : m_Sim.m_TakeOverFrames)
            ports.push_back(frame.m_Port);
        return ports;
    }

    luSimNode m_Sim;
    poVrknetSocket m_Socket;
    poVRKNetTakeOverThread m_Thread;
    int m_Echoes = 0;
};
} // namespace

TEST_F(TakeOver, ChangedPortIsSentOnceAtItsPositionWithLevelsMaskAndValue)
{
    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    node->SetPortLevel(5, 200, 2);
    node->SetPortLevel(17, 9, 2);
    Publish();

    Steps(2);
    EXPECT_TRUE(m_Sim.m_TakeOverFrames.empty()) << "positions 0 and 1 hold nothing";
    Steps(1);
    ASSERT_EQ(1u, m_Sim.m_TakeOverFrames.size());
    const luSimNode::TakeOverFrame& frame = m_Sim.m_TakeOverFrames[0];
    EXPECT_EQ(2, frame.m_Port);
    EXPECT_EQ(5000, frame.m_Value);
    EXPECT_EQ(200, frame.m_Levels[5]);
    EXPECT_EQ(9, frame.m_Levels[17]);
    EXPECT_EQ(0, frame.m_Levels[6]);
    std::vector<uint8_t> mask(64, 0);
    mask[0] = 0x20; // channel 5
    mask[2] = 0x02; // channel 17
    EXPECT_EQ(mask, frame.m_Mask);
    for (const std::vector<uint8_t>& request : m_Sim.m_Requests)
    {
        if (GetU16(request.data() + 6) == NODE_OP_DMX)
        {
            EXPECT_EQ(0, request[9]);
        }
    }

    Steps(16);
    EXPECT_EQ(1u, m_Sim.m_TakeOverFrames.size()) << "an unchanged frame waits for a refresh pass";

    node->SetPortLevel(5, 201, 2);
    Publish();
    Steps(8);
    ASSERT_EQ(2u, m_Sim.m_TakeOverFrames.size());
    EXPECT_EQ(201, m_Sim.m_TakeOverFrames[1].m_Levels[5]);
}

// Refresh passes begin every 100 steps where the turn stands (4, then 0)
// and end when it wraps: positions 4-7 are refreshed every 100 steps,
// positions 0-3 every 200; a port without source levels never.
TEST_F(TakeOver, RefreshPassesResendHeldLevelsOnlyOnThePositionsTheyCover)
{
    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    node->SetPortLevel(0, 10, 1);
    node->SetPortLevel(0, 50, 5);
    node->SetPortLevel(0, 60, 6);
    Publish();
    Steps(8);
    EXPECT_EQ((std::vector<int>{1, 5, 6}), FramePorts());

    // Port 7 (position 6) lets go: one frame with an empty mask, then
    // nothing, refresh passes included.
    node->SetPortLevel(0, -1, 6);
    Publish();
    Steps(8);
    ASSERT_EQ(4u, m_Sim.m_TakeOverFrames.size());
    EXPECT_EQ(std::vector<uint8_t>(64, 0), m_Sim.m_TakeOverFrames[3].m_Mask);

    struct Case
    {
        int steps;
        std::vector<int> newPorts;
        const char* what;
    };
    const Case kCases[] = {
        {84, {}, "steps 16-99: no refresh yet"},
        {1, {}, "step 100: the pass begins at position 4"},
        {3, {5}, "steps 101-103: position 5 refreshed"},
        {96, {}, "steps 104-199: the pass ended at the wrap"},
        {8, {1, 5}, "steps 200-207: a pass over all positions"},
        {92, {}, "steps 208-299"},
        {8, {5}, "steps 300-307: positions 4-7 only"},
    };
    for (const Case& c : kCases)
    {
        const size_t before = m_Sim.m_TakeOverFrames.size();
        Steps(c.steps);
        const std::vector<int> all = FramePorts();
        const std::vector<int> added(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(c.newPorts, added) << c.what;
    }
    EXPECT_EQ(50, m_Sim.m_TakeOverFrames.back().m_Levels[0]);
}

TEST_F(TakeOver, ViewedPortIsAskedForLiveLevelsEveryEighthStepUntilTheViewCloses)
{
    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    node->SetPortViewed(2, true);
    Publish();
    Steps(16);
    EXPECT_EQ((std::vector<int>{2, 2}), m_Sim.m_PortDataRequests);
    EXPECT_TRUE(m_Sim.m_TakeOverFrames.empty());
    for (const std::vector<uint8_t>& request : m_Sim.m_Requests)
    {
        if (GetU16(request.data() + 6) == NODE_OP_PORT_DATA)
        {
            EXPECT_EQ(0, request[9]);
        }
    }

    node->DetachPortCanvas(2);
    Publish();
    Steps(16);
    EXPECT_EQ(2u, m_Sim.m_PortDataRequests.size());
}

TEST_F(TakeOver, RefusedPortGetsNoLevelsButStillTheLiveLevelRequest)
{
    poRefusingNode* node = AddOnlineNode<poRefusingNode>("Refusing");
    node->AddPort("Port 1", poPORT_KIND_OUTPUT);
    node->SetPortLevel(3, 99, 0);
    node->SetPortViewed(0, true);
    Publish();
    Steps(16);
    EXPECT_TRUE(m_Sim.m_TakeOverFrames.empty());
    EXPECT_EQ((std::vector<int>{0, 0}), m_Sim.m_PortDataRequests);
}

// The four-input, four-output model numbers its outputs from 0 on the wire
// and takes no levels for its inputs.
TEST_F(TakeOver, FourPortModelSendsOutputsWithTheirOwnNumbers)
{
    poVRKNode4* node = AddOnlineNode<poVRKNode4>("Node 4");
    for (int port = 0; port < 8; ++port)
        node->SetPortLevel(0, 100 + port, port);
    Publish();
    Steps(8);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), FramePorts());
    ASSERT_EQ(4u, m_Sim.m_TakeOverFrames.size());
    EXPECT_EQ(104, m_Sim.m_TakeOverFrames[0].m_Levels[0]);
    EXPECT_EQ(107, m_Sim.m_TakeOverFrames[3].m_Levels[0]);
}

TEST(NodeModelTakeOver, PrepareDmxMessageNumbersThePortOrRefusesIt)
{
    struct Case
    {
        int portIndex;
        bool ok;
        int wire;
    };
    const Case kCases[] = {{0, false, 0}, {3, false, 0}, {4, true, 0},
                           {7, true, 3},  {8, false, 0}, {-1, false, 0}};
    poVRKNode4 node4;
    for (const Case& c : kCases)
    {
        uint8_t message[588] = {};
        EXPECT_EQ(c.ok, node4.PrepareDmxMessage(c.portIndex, message)) << c.portIndex;
        EXPECT_EQ(c.wire, message[8]) << c.portIndex;
    }
    poVRKNode8 node8;
    uint8_t message[588] = {};
    EXPECT_TRUE(node8.PrepareDmxMessage(6, message));
    EXPECT_EQ(6, message[8]);
}

TEST_F(TakeOver, NodesThatAreNotOnlineOrPortsBeyondTheCountGetNothing)
{
    poVRKNode4* offline = AddOnlineNode<poVRKNode4>("Offline");
    offline->SetStatus(poITEM_STATUS_LOST);
    offline->SetPortLevel(0, 1, 4);
    poRefusingNode* small = AddOnlineNode<poRefusingNode>("Two ports");
    small->AddPort("Port 1", poPORT_KIND_OUTPUT);
    small->AddPort("Port 2", poPORT_KIND_OUTPUT);
    small->SetPortViewed(1, true);
    Publish();
    Steps(8);
    EXPECT_TRUE(m_Sim.m_TakeOverFrames.empty());
    EXPECT_EQ((std::vector<int>{1}), m_Sim.m_PortDataRequests) << "positions 2-7 skip the two-port node";
}

TEST_F(TakeOver, PausedStepsSendNothingAndTheTurnResumesWhereItStood)
{
    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    node->SetPortLevel(0, 1, 3);
    Publish();
    Steps(3);
    m_Thread.SetPaused(true);
    Steps(20);
    EXPECT_EQ(3, m_Thread.GetPortCursor());
    EXPECT_TRUE(m_Sim.m_TakeOverFrames.empty());
    m_Thread.SetPaused(false);
    Steps(1);
    EXPECT_EQ((std::vector<int>{3}), FramePorts());
}

// The GUI thread changes levels and publishes while the thread runs; every
// change reaches the node. Under ThreadSanitizer this shows that the thread
// reads no node or port of the show.
TEST_F(TakeOver, RunningThreadSendsWhatTheGuiThreadPublishes)
{
    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    Publish();
    ASSERT_TRUE(m_Thread.Start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int level = 1; level <= 20 && std::chrono::steady_clock::now() < deadline; ++level)
    {
        node->SetPortLevel(0, level, 0);
        node->SetPortViewed(1, level % 2 == 0);
        Publish();
        while (std::chrono::steady_clock::now() < deadline &&
               (m_Sim.m_TakeOverFrames.empty() || m_Sim.m_TakeOverFrames.back().m_Levels[0] != level))
        {
            m_Sim.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    m_Thread.Stop();
    EXPECT_FALSE(m_Thread.IsStarted());
    ASSERT_FALSE(m_Sim.m_TakeOverFrames.empty());
    EXPECT_EQ(20, m_Sim.m_TakeOverFrames.back().m_Levels[0]);
}

// Without an online node the thread has nothing to send and steps only
// once a second; a publication with a node brings it back to its 10 ms
// steps, and what changes reaches the node.
TEST_F(TakeOver, ThreadWithoutNodesStepsOnceASecondAndWakesForTheFirstNode)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_Thread.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const unsigned idlePasses = m_Thread.GetPassCount();
    const auto idleMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // At 10 ms steps there would be about 30.
    EXPECT_LE(idlePasses, static_cast<unsigned>(idleMs / poVRKNetTakeOverThread::kIdleMilliseconds + 1));

    poVRKNode8* node = AddOnlineNode<poVRKNode8>("Node 8");
    node->SetPortLevel(0, 77, 0);
    Publish();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (m_Sim.m_TakeOverFrames.empty() || m_Sim.m_TakeOverFrames.back().m_Levels[0] != 77))
    {
        m_Sim.Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_Thread.Stop();
    ASSERT_FALSE(m_Sim.m_TakeOverFrames.empty());
    EXPECT_EQ(77, m_Sim.m_TakeOverFrames.back().m_Levels[0]);
    // Every step of a turn ran: eight steps, not eight seconds.
    EXPECT_GE(m_Thread.GetPassCount(), idlePasses + 1);
}

TEST(TakeOverFeed, TakesPlainNodesAndKeepsEachPortsSentFrameAcrossPublications)
{
    poTakeOverFeed feed;
    poTakeOverFeed::Node node;
    node.m_Key = 7;
    node.m_Address = 0x7F000001;
    node.m_Ports.resize(2);
    node.m_Ports[1].m_CanViewOutput = true;
    node.m_Ports[1].m_WireIndex = 1;
    node.m_Ports[1].m_Levels[0] = 200;
    node.m_Ports[1].m_Mask[0] = 0x01;
    feed.Publish({node});
    {
        poTakeOverFeed::Access access(feed);
        ASSERT_EQ(1u, access.Nodes().size());
        EXPECT_EQ(0x7F000001u, access.Nodes()[0].m_Address);
        poTakeOverFeed::Port& port = access.Nodes()[0].m_Ports[1];
        EXPECT_TRUE(port.HasLevelsChanged());
        port.MarkSent();
    }
    // The same node again: what was sent stays known, so nothing changed.
    feed.Publish({node});
    {
        poTakeOverFeed::Access access(feed);
        ASSERT_EQ(1u, access.Nodes().size());
        EXPECT_FALSE(access.Nodes()[0].m_Ports[1].HasLevelsChanged());
        EXPECT_EQ(200, access.Nodes()[0].m_Ports[1].m_SentLevels[0]);
    }
    // Another node under another key starts from nothing sent.
    node.m_Key = 8;
    feed.Publish({node});
    poTakeOverFeed::Access access(feed);
    EXPECT_TRUE(access.Nodes()[0].m_Ports[1].HasLevelsChanged());
}
