// Levels the control panels write (a parameter row's slider, the universe
// keypad's commands) while the take-over thread sends them to a simulated
// node on loopback; headless, so that ThreadSanitizer sees both sides.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Views/ControlPanel/poControlPanelParameter.h"
#include "common/Views/ControlPanel/poUniverseCommand.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2

struct ControlPanelTakeOver : poFixtureFixture
{
    ControlPanelTakeOver() : m_Sim(kSim, 0, 0), m_Thread(&m_Socket)
    {
        g_ArtNetHex = true;
        EXPECT_TRUE(m_Socket.Init(nullptr, 0, m_Sim.Port(), kStation));
        poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
        m_Node = new poVRKNode8;
        m_Node->SetName("Node 8");
        m_Node->GetIdProperty().SetValue(3);
        m_Node->SetIpAddress(kSim);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        m_Node->ApplyPortMacro(2, 1, poUNIVERSE_TYPE_ARTNET); // port A: Art-Net 1
        m_Pool.Add(m_Node, true);
        m_Universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_ARTNET);
        m_Sim.m_Ports.resize(8);
    }

    ~ControlPanelTakeOver() override { m_Thread.Stop(); }

    // The objects' tick as the main timer runs it (the node is not ticked:
    // it would go lost without poll replies), then a publish.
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

    int Wire(int channel) const
    {
        for (auto it = m_Sim.m_TakeOverFrames.rbegin(); it != m_Sim.m_TakeOverFrames.rend(); ++it)
        {
            if (it->m_Port != 0)
                continue;
            const int index = channel - 1;
            const bool controlled = (it->m_Mask[static_cast<size_t>(index / 8)] & (1u << (index % 8))) != 0;
            return controlled ? it->m_Levels[static_cast<size_t>(index)] : -1;
        }
        return -1;
    }

    luSimNode m_Sim;
    poVrknetSocket m_Socket;
    poVRKNetTakeOverThread m_Thread;
    poVRKNode8* m_Node;
    poUniverse* m_Universe;
};
} // namespace

TEST_F(ControlPanelTakeOver, RowAndKeypadLevelsWhileTheThreadSends)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1, "a01.100");
    spot->SetSelected(true, false, 0);
    poControlPanelParameter row(nullptr, spot->GetLibFixtureForEdit()->FindParameter("Intensity"), nullptr, -2);
    poUniverseCommand command;
    ASSERT_TRUE(m_Thread.Start());
    for (int round = 0; round < 20; ++round)
    {
        row.ApplyLevel(round * 10);
        command.ExecuteControlString(wxString::Format("1 > 24 @ %d", round), 80);
        command.WriteTo(m_Universe);
        MainTick();
        m_Sim.Process();
    }
    // The keypad's last command holds 1..24 at 19 % and releases the rest,
    // the fixture's channel with it; the row then sets it again.
    row.ApplyLevel(222);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto arrived = [this] { return Wire(1) == 48 && Wire(24) == 48 && Wire(100) == 222 && Wire(25) == -1; };
    while (!arrived() && std::chrono::steady_clock::now() < deadline)
    {
        MainTick();
        m_Sim.Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_Thread.Stop();
    EXPECT_TRUE(arrived()) << Wire(1) << " " << Wire(24) << " " << Wire(100) << " " << Wire(25);
}
