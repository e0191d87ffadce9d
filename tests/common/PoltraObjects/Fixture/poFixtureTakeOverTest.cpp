// Levels of fixtures on their way to the nodes, end to end on loopback: a
// fixture writes its universe's output, the universe hands it to the node
// ports that carry it, and the take-over thread sends the ports' frames to
// a simulated node; a fixture patched to a node port writes that port
// directly. The last case runs the thread while fades and macros change
// levels on this thread, so that ThreadSanitizer sees both sides.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2

struct FixtureTakeOver : poFixtureFixture
{
    FixtureTakeOver() : m_Sim(kSim, 0, 0), m_Thread(&m_Socket)
    {
        g_ArtNetHex = true;
        EXPECT_TRUE(m_Socket.Init(nullptr, 0, m_Sim.Port(), kStation));
        poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
        // Port 1 (A) outputs Art-Net universe 1, port 2 (B) universe 2, ...
        m_Node = new poVRKNode8;
        m_Node->SetName("Node 8");
        m_Node->GetIdProperty().SetValue(3);
        m_Node->SetIpAddress(kSim);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        m_Node->ApplyPortMacro(2, 1, poUNIVERSE_TYPE_ARTNET);
        m_Pool.Add(m_Node, true);
        // The port setting made the universe it carries.
        m_Universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_ARTNET);
    }

    ~FixtureTakeOver() override { m_Thread.Stop(); }

    // One main-timer tick as the main frame runs it for fixtures and
    // universes, then a publish. The node is not ticked: it would go lost
    // without poll replies.
    void MainTick()
    {
        poNodeIdIndex::Invalidate();
        for (size_t i = 0; i < m_Pool.GetList()->GetCount(); ++i)
        {
            luObjectWithProperties* object = (*m_Pool.GetList())[i];
            if (object != m_Node)
                object->OnTick(50);
        }
        m_Thread.Publish(poTakeOverSnapshot::Build(m_NetworkItemList.GetList()));
    }

    // Runs a whole round of the thread's positions and returns once the
    // simulated node has read all it sent.
    void Round()
    {
        for (int i = 0; i < 8; ++i)
            m_Thread.OutputStep();
        uint8_t echo[kEchoSize] = {};
        BuildEcho(static_cast<uint16_t>(++m_Echoes), 0, echo);
        m_Socket.SendTo(echo, sizeof(echo), kSim);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Echoes() < m_Echoes && std::chrono::steady_clock::now() < deadline)
        {
            m_Sim.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(m_Echoes, Echoes());
    }

    int Echoes() const
    {
        int count = 0;
        for (uint16_t word : m_Sim.m_Received)
            count += word == NODE_OP_ECHO ? 1 : 0;
        return count;
    }

    // The last frame the node got for the port, or null.
    const luSimNode::TakeOverFrame* LastFrame(int port) const
    {
        for (auto it = m_Sim.m_TakeOverFrames.rbegin(); it != m_Sim.m_TakeOverFrames.rend(); ++it)
        {
            if (it->m_Port == port)
                return &*it;
        }
        return nullptr;
    }

    static bool MaskBit(const luSimNode::TakeOverFrame* frame, int channel)
    {
        return frame && (frame->m_Mask[static_cast<size_t>(channel / 8)] & (1u << (channel % 8))) != 0;
    }

    luSimNode m_Sim;
    poVrknetSocket m_Socket;
    poVRKNetTakeOverThread m_Thread;
    poVRKNode8* m_Node;
    poUniverse* m_Universe;
    int m_Echoes = 0;
};
} // namespace

TEST_F(FixtureTakeOver, UniversePatchReachesTheNodeThroughItsOutputPort)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1, "a01.17");
    ASSERT_EQ(m_Universe, spot->GetParameterAt(0)->GetUniverse());
    spot->GetParameterAt(0)->SetLevel(200, 0);
    MainTick();
    Round();
    const luSimNode::TakeOverFrame* frame = LastFrame(0);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(200, frame->m_Levels[16]);
    EXPECT_TRUE(MaskBit(frame, 16));
    EXPECT_FALSE(MaskBit(frame, 17)) << "Pan is not controlled";

    // Re-patching a controlled fixture moves the level and clears the old
    // channel.
    Patch(spot, "a01.40");
    MainTick();
    Round();
    frame = LastFrame(0);
    EXPECT_FALSE(MaskBit(frame, 16));
    EXPECT_TRUE(MaskBit(frame, 39));
    EXPECT_EQ(200, frame->m_Levels[39]);

    spot->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
    MainTick();
    Round();
    EXPECT_FALSE(MaskBit(LastFrame(0), 39)) << "released";
}

TEST_F(FixtureTakeOver, NodePatchReachesItsPortDirectly)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1, "3.B.17");
    spot->GetParameterAt(0)->SetLevel(200, 0);
    MainTick();
    Round();
    const luSimNode::TakeOverFrame* frame = LastFrame(1);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(200, frame->m_Levels[16]);
    EXPECT_TRUE(MaskBit(frame, 16));
    EXPECT_EQ(nullptr, LastFrame(0)) << "nothing on port A";

    spot->GetParameterAt(0)->Release(-1, 0);
    MainTick();
    Round();
    EXPECT_FALSE(MaskBit(LastFrame(1), 16));
}

// Fades and macros run on this thread, on a universe patch and a node
// patch, while the thread sends; the last levels arrive.
TEST_F(FixtureTakeOver, FadesAndMacrosWhileTheThreadSends)
{
    poFixture* onUniverse = AddFixture("Bar", "Sixteen", 1, "a01.1");
    poFixture* onNode = AddFixture("Bar", "Sixteen", 2, "3.C.1");
    poFixture* macro = AddFixture("Spot", "Basic", 3, "a01.100");
    ASSERT_TRUE(m_Thread.Start());
    for (int round = 0; round < 5; ++round)
    {
        for (poFixture* fixture : {onUniverse, onNode})
        {
            for (int i = 0; i < fixture->GetParameterCount(); ++i)
                fixture->GetParameterAt(i)->SetLevel(round % 2 ? 0 : 255, 200);
        }
        macro->StartMacro("Looping", LayerMacro);
        for (int tick = 0; tick < 5; ++tick)
            MainTick();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto arrived = [this]
    {
        const luSimNode::TakeOverFrame* a = LastFrame(0);
        const luSimNode::TakeOverFrame* c = LastFrame(2);
        return a && c && a->m_Levels[0] == 255 && a->m_Levels[15] == 255 && c->m_Levels[15] == 255;
    };
    while (!arrived() && std::chrono::steady_clock::now() < deadline)
    {
        MainTick();
        m_Sim.Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_Thread.Stop();
    EXPECT_TRUE(arrived());
}
