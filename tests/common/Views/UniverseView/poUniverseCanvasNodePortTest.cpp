// The universe view of a node port's output: the levels and sources of the
// node's port-level replies, the choice of another port, and the node or
// its port's universe going while the view is open.
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/Views/UniverseView/poUniverseCanvasTestSupport.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
constexpr uint32_t kNodeAddress = 0x7F000002; // 127.0.0.2

struct UniverseViewOfAPort : poUniverseCanvasFixture
{
    UniverseViewOfAPort()
    {
        m_Node = new poVRKNode;
        m_Node->SetName("Stage");
        m_Node->SetIpAddress(kNodeAddress);
        m_Node->AddPort("Port 1")->SetConfigString("o,s,s1");
        m_Node->AddPort("Port 2")->SetConfigString("i,s,s2");
        m_Node->AddPort("Port 3")->SetConfigString("o,s,s3");
        m_Pool.Add(m_Node, true);
    }

    // What the node's "View Port" does: the port is marked viewed and a
    // view of its monitor universe made.
    void OpenPort(int index)
    {
        m_Node->SetPortViewed(index, true);
        Open(m_Node->GetPort(index)->GetMonitor());
        m_View->SetNodePort(m_Node, index);
    }

    // The node's port-level reply as it comes over the wire: port index at
    // byte 8, the four source addresses from byte 10 (big-endian), the
    // levels from 26, the mask of controlled channels from 538.
    void Reply(int port, const uint32_t sources[4], std::initializer_list<std::pair<int, uint8_t>> levels)
    {
        std::vector<uint8_t> answer(602, 0);
        poNodeProtocol::WriteHeader(answer.data(), poNodeProtocol::NODE_OP_PORT_DATA);
        answer[8] = static_cast<uint8_t>(port);
        for (int i = 0; i < 4; ++i)
        {
            answer[10 + 4 * i] = static_cast<uint8_t>(sources[i] >> 24);
            answer[11 + 4 * i] = static_cast<uint8_t>(sources[i] >> 16);
            answer[12 + 4 * i] = static_cast<uint8_t>(sources[i] >> 8);
            answer[13 + 4 * i] = static_cast<uint8_t>(sources[i]);
        }
        for (const auto& level : levels)
            answer[26 + static_cast<size_t>(level.first - 1)] = level.second;
        m_Node->HandleReply(answer.data(), answer.size(), kNodeAddress);
    }

    poVRKNode* m_Node = nullptr;
};
} // namespace

TEST_F(UniverseViewOfAPort, ShowsThePortsLevelsAndSourcesAsTheNodeReportsThem)
{
    OpenPort(0);
    EXPECT_TRUE(m_View->IsNodePortMode());
    EXPECT_EQ("Source: Stage, Port 1", m_View->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    const uint32_t sources[4] = {0x0A000005, 0, 0xC0A80107, 0};
    Reply(0, sources, {{1, 255}, {2, 128}});
    EXPECT_TRUE(m_View->Tick());
    const wxImage image = Render();
    Save(image, "universe_view_port");
    EXPECT_EQ(50, BarHeight(image, 0, 0, wxColour(10, 125, 191)));
    EXPECT_EQ(25, BarHeight(image, 1, 0, wxColour(10, 125, 191)));
    EXPECT_EQ(0, Count(image, wxRect(395, 3, 200, 20), wxColour(255, 0, 0))) << "a port's universe is online";

    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    EXPECT_EQ((std::vector<wxString>{"Primary: 10.0.0.5", "Secondary: -", "Tertiary: 192.168.1.7",
                                     "Control: -", "View Port 1", "View Port 2", "View Port 3"}),
              m_Menu.m_Labels);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, false, true}), m_Menu.m_Enabled)
        << "an input port's output cannot be viewed";
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, false, false}), m_Menu.m_Checked);
}

TEST_F(UniverseViewOfAPort, AnotherPortTakesTheViewedMarkAndItsUniverse)
{
    OpenPort(0);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    Choose(poUniverseCanvas::BUTTON_SOURCE, m_Menu.m_Ids[6]);
    EXPECT_EQ(2, m_View->GetPortIndex());
    EXPECT_FALSE(m_Node->IsPortViewed(0));
    EXPECT_TRUE(m_Node->IsPortViewed(2));
    EXPECT_EQ(m_Node->GetPort(2)->GetMonitor(), m_View->GetUniverse());
    EXPECT_EQ("Source: Stage, Port 3", m_View->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    const uint32_t none[4] = {};
    Reply(2, none, {{3, 255}});
    m_View->Tick();
    EXPECT_EQ(50, BarHeight(Render(), 2, 0, wxColour(10, 125, 191)));
    Close();
    EXPECT_FALSE(m_Node->IsPortViewed(2)) << "a closed view asks for no levels";
}

TEST_F(UniverseViewOfAPort, ADeletedNodeLeavesTheStripAndIsNeverCalled)
{
    OpenPort(0);
    const uint32_t sources[4] = {0x0A000005, 0, 0, 0};
    Reply(0, sources, {{1, 255}});
    m_View->Tick();
    m_Pool.Remove(m_Node, true, true, true);
    m_Node = nullptr;
    EXPECT_EQ(nullptr, m_View->GetUniverse());
    EXPECT_EQ(nullptr, m_View->GetNode());
    m_MenusShown = 0;
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    m_View->SelectNodePort(2);
    EXPECT_EQ(0, m_MenusShown);
    EXPECT_FALSE(m_View->Tick());
    const wxImage image = Render();
    EXPECT_EQ(kWidth * (kHeight - 20),
              Count(image, wxRect(0, 20, kWidth, kHeight - 20), wxColour(40, 40, 40)));
    // Closing the view does not reach for the node (AddressSanitizer).
    Close();
}

TEST_F(UniverseViewOfAPort, APortWhoseUniverseWentIsStillLetGoWhenTheViewCloses)
{
    OpenPort(0);
    ASSERT_TRUE(m_Node->IsPortViewed(0));
    // The port's universe announces its end while the node stands.
    m_Node->GetPort(0)->GetMonitor()->Send(luEVT_OBJECT_DELETED);
    EXPECT_EQ(nullptr, m_View->GetUniverse());
    EXPECT_EQ(m_Node, m_View->GetNode());
    Close();
    EXPECT_FALSE(m_Node->IsPortViewed(0));
}

// The whole way of a port's levels: the take-over step asks the simulated
// node on loopback for the viewed port's output, the node answers from its
// own port state, the node-protocol socket hands the answer to the node,
// and the view shows the levels and the sources the node named.
TEST_F(UniverseViewOfAPort, ShowsWhatASimulatedNodeAnswersForThePort)
{
    constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
    luSimNode sim(kNodeAddress, 0, 0);
    sim.m_Ports.resize(3);
    luSimNode::SimPort& simPort = sim.m_Ports[2];
    simPort.m_Sources[0] = 0x0A000009; // 10.0.0.9
    simPort.m_Sources[3] = 0xC0A80002; // 192.168.0.2
    simPort.m_OutputLevels[0] = 255;
    simPort.m_OutputLevels[4] = 102;
    poVrknetSocket socket;
    ASSERT_TRUE(socket.Init(&m_Pool, 0, sim.Port(), kStation));
    poVRKNetTakeOverThread takeOver(&socket);
    m_Node->SetStatus(poITEM_STATUS_ONLINE);

    OpenPort(2);
    luObjectWithPropertiesPool items;
    items.Append(m_Node);
    takeOver.Publish(poTakeOverSnapshot::Build(items));
    // A pass over the node's port positions asks for the viewed port.
    for (int step = 0; step < 8; ++step)
        takeOver.OutputStep();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline)
    {
        sim.Process();
        socket.ProcessWaiting();
        shown = m_View->Tick();
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(shown) << "the node's answer reached the view";
    EXPECT_EQ((std::vector<int>{2}), sim.m_PortDataRequests);
    const wxImage image = Render();
    Save(image, "universe_view_port_simulated_node");
    EXPECT_EQ(50, BarHeight(image, 0, 0, wxColour(10, 125, 191)));
    EXPECT_EQ(20, BarHeight(image, 4, 0, wxColour(10, 125, 191)));
    EXPECT_EQ(0, BarHeight(image, 1, 0, wxColour(10, 125, 191)));
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    ASSERT_LE(4u, m_Menu.m_Labels.size());
    EXPECT_EQ(
        (std::vector<wxString>{"Primary: 10.0.0.9", "Secondary: -", "Tertiary: -", "Control: 192.168.0.2"}),
        std::vector<wxString>(m_Menu.m_Labels.begin(), m_Menu.m_Labels.begin() + 4));
}

TEST_F(UniverseViewOfAPort, APortStaysViewedUntilItsLastViewLetsGo)
{
    OpenPort(0);
    // A second "View Port 1", as the node's menu makes it.
    m_Node->SetPortViewed(0, true);
    poUniverseCanvas* second =
        new poUniverseCanvas(m_Frame, wxID_ANY, "Second", m_Node->GetPort(0)->GetMonitor());
    second->SetNodePort(m_Node, 0);
    second->StopTimer();
    // The second view turns to port 3 and back, then closes.
    m_MenuChoice = poUniverseCanvas::ID_PORT_FIRST + 2;
    second->OnButton(poUniverseCanvas::BUTTON_SOURCE);
    ASSERT_EQ(2, second->GetPortIndex());
    EXPECT_TRUE(m_Node->IsPortViewed(0)) << "the first view still shows port 1";
    EXPECT_TRUE(m_Node->IsPortViewed(2));
    m_MenuChoice = poUniverseCanvas::ID_PORT_FIRST;
    second->OnButton(poUniverseCanvas::BUTTON_SOURCE);
    EXPECT_FALSE(m_Node->IsPortViewed(2));
    second->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(m_Node->IsPortViewed(0)) << "closing one of two views keeps the other's levels coming";
    Close();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(m_Node->IsPortViewed(0));
}

TEST_F(UniverseViewOfAPort, SaysOfflineWhenTheNodesRepliesStop)
{
    OpenPort(0);
    const wxRect message(395, 3, 200, 20);
    const uint32_t none[4] = {};
    Reply(0, none, {{1, 255}});
    EXPECT_TRUE(m_View->Tick());
    EXPECT_EQ(0, Count(Render(), message, wxColour(255, 0, 0)));
    // Replies keep coming with the same levels: nothing to repaint.
    poUniverseTimer::AdvanceClock(poUniverseViewData::PortReplyTimeout - 1000);
    Reply(0, none, {{1, 255}});
    EXPECT_FALSE(m_View->Tick());
    // The node falls silent.
    poUniverseTimer::AdvanceClock(poUniverseViewData::PortReplyTimeout);
    EXPECT_TRUE(m_View->Tick());
    const wxImage silent = Render();
    Save(silent, "universe_view_port_offline");
    EXPECT_GT(Count(silent, message, wxColour(255, 0, 0)), 20);
    EXPECT_EQ(0, BarHeight(silent, 0, 0, wxColour(10, 125, 191))) << "no stale levels shown as live";
    // It answers again.
    Reply(0, none, {{1, 255}});
    EXPECT_TRUE(m_View->Tick());
    const wxImage back = Render();
    EXPECT_EQ(0, Count(back, message, wxColour(255, 0, 0)));
    EXPECT_EQ(50, BarHeight(back, 0, 0, wxColour(10, 125, 191)));
}

TEST_F(UniverseViewOfAPort, TheActivityDisplayGoesWithTheViewToAnotherPort)
{
    OpenPort(0);
    const uint32_t none[4] = {};
    Reply(0, none, {{1, 10}});
    m_View->Tick();
    m_View->OnButton(poUniverseCanvas::BUTTON_ACTIVITY);
    poUniverse* first = m_Node->GetPort(0)->GetMonitor();
    poUniverse* third = m_Node->GetPort(2)->GetMonitor();
    ASSERT_TRUE(first->IsChangeHighlightOn());
    Choose(poUniverseCanvas::BUTTON_SOURCE, poUniverseCanvas::ID_PORT_FIRST + 2);
    ASSERT_EQ(third, m_View->GetUniverse());
    EXPECT_TRUE(third->IsChangeHighlightOn());
    EXPECT_FALSE(first->IsChangeHighlightOn());
    // The new port's changes show as activity.
    Reply(2, none, {{4, 10}});
    Reply(2, none, {{4, 90}});
    EXPECT_TRUE(m_View->Tick());
    EXPECT_GT(m_View->GetData().GetActivity()[3], 0);
}

TEST_F(UniverseViewOfAPort, ItsRecordMakesTheViewOfThatPortAgain)
{
    OpenPort(2);
    m_View->OnMenuCommand(poUniverseCanvas::ID_MODE_FIXTURE);
    poTabInfo info;
    m_View->GetTabInfo(&info);
    EXPECT_EQ("poUniverseCanvas", info.Type);
    EXPECT_EQ("127.0.0.2", info.Filter);
    EXPECT_EQ(2, info.Universe_ID);
    EXPECT_NE(0, info.Options & poUniverseCanvas::OPTION_NODE_PORT);
    const size_t universes = m_Pool.GetCount();

    poUniverseCanvas* again = poUniverseCanvas::CreateFromTabInfo(m_Frame, info);
    again->StopTimer();
    EXPECT_TRUE(again->IsNodePortMode());
    EXPECT_EQ(m_Node, again->GetNode());
    EXPECT_EQ(2, again->GetPortIndex());
    EXPECT_EQ(m_Node->GetPort(2)->GetMonitor(), again->GetUniverse());
    EXPECT_EQ(poUniverseCanvas::MODE_FIXTURE, again->GetMode());
    EXPECT_EQ("Source: Stage, Port 3", again->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    EXPECT_EQ(universes, m_Pool.GetCount()) << "no show universe made of the port's number";
    // The new view keeps the port viewed on its own.
    Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(m_Node->IsPortViewed(2));
    again->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(m_Node->IsPortViewed(2));

    // A node no longer in the show: a view of nothing.
    info.Filter = "127.0.0.9";
    poUniverseCanvas* orphan = poUniverseCanvas::CreateFromTabInfo(m_Frame, info);
    EXPECT_EQ(nullptr, orphan->GetUniverse());
    EXPECT_EQ(universes, m_Pool.GetCount());
    orphan->Destroy();
    wxTheApp->ProcessIdle();
}
