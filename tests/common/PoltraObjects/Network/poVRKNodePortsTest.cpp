// What a node does with its ports: universe output and fixture levels into
// the ports' level buffers, the universes the ports use, the port summary,
// and the RDM and view state each port keeps.
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/luTestApp.h"

using namespace poNodeProtocol;

namespace
{
// A node of the show with three bidirectional ports.
struct NodePorts : poNetworkItemFixture
{
    NodePorts() : m_SavedRdm(g_RdmEnabled)
    {
        luTraceEnable(false);
        poNodeHooks::Reset();
        poVRKNode::SetNodeSender(&m_Sender);
        g_RdmEnabled = true;
        m_Node = AddItem<poVRKNode>("Stage");
        m_Node->SetIpAddress(kNodeA);
        for (const char* label : {"Port 1", "Port 2", "Port 3"})
            m_Node->AddPort(label);
    }

    ~NodePorts() override
    {
        ClearPool();
        luProcessPendingEvents();
        poVRKNode::SetNodeSender(nullptr);
        poNodeHooks::Reset();
        g_RdmEnabled = m_SavedRdm;
        luTraceEnable(true);
    }

    // The level the port sends on the channel after merging its sources,
    // -1 when no source controls the channel.
    int SentLevel(int port, int channel)
    {
        poBasePortProperty* p = m_Node->GetPort(port);
        p->MergeLevelSources();
        const bool controlled = (p->GetTakeOverMask()[channel / 8] >> (channel % 8)) & 1;
        return controlled ? p->GetTakeOverLevels()[channel] : -1;
    }

    void Answer(uint16_t word, int port)
    {
        uint8_t answer[14] = {};
        WriteHeader(answer, word);
        answer[8] = static_cast<uint8_t>(port);
        m_Node->HandleReply(answer, sizeof(answer), kNodeA);
    }

    luRecordingNodeSender m_Sender;
    poVRKNode* m_Node = nullptr;
    bool m_SavedRdm;
};
} // namespace

TEST_F(NodePorts, AUniversesOutputReachesThePortsThatOutputIt)
{
    poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
    m_Node->GetPort(0)->SetConfigString("o,s,s1");
    m_Node->GetPort(1)->SetConfigString("o,s,s2");
    m_Node->GetPort(2)->SetConfigString("i,n,s1");
    // An item that speaks no node protocol beside them changes nothing.
    AddItem<poNetworkItem>("Dimmer");
    // The ports' settings made the universes.
    poUniverse* universe = FindUniverse(1, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(nullptr, universe);

    universe->SetOutputLevel(0, 200);
    universe->SetOutputLevel(511, 17);
    universe->OnTick(50);
    EXPECT_EQ(200, SentLevel(0, 0));
    EXPECT_EQ(17, SentLevel(0, 511));
    EXPECT_EQ(-1, SentLevel(0, 1));
    // Another universe's port and an input port take nothing.
    EXPECT_FALSE(m_Node->GetPort(1)->HasSourceLevels());
    EXPECT_FALSE(m_Node->GetPort(2)->HasSourceLevels());

    // A released channel leaves the port's output.
    universe->SetOutputLevel(0, -1);
    universe->OnTick(50);
    EXPECT_EQ(-1, SentLevel(0, 0));
    EXPECT_EQ(17, SentLevel(0, 511));
}

// The ports a universe's output reaches follow the ports' settings and the
// list of nodes at once, without waiting for the main timer.
TEST_F(NodePorts, TheOutputFollowsRetargetedPortsAndNodesAddedOrRemoved)
{
    poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
    m_Node->GetPort(0)->SetConfigString("o,s,s1");
    poUniverse* first = FindUniverse(1, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(nullptr, first);
    first->SetOutputLevel(0, 10);
    first->OnTick(50);
    ASSERT_EQ(10, SentLevel(0, 0));

    // Port 2 now outputs universe 1 as well.
    m_Node->GetPort(1)->SetConfigString("o,s,s1");
    first->SetOutputLevel(0, 11);
    first->OnTick(50);
    EXPECT_EQ(11, SentLevel(1, 0));

    // A second node, added after the first hand-over, takes the next one.
    poVRKNode* other = AddItem<poVRKNode>("Other");
    other->AddPort("Port 1");
    other->GetPort(0)->SetConfigString("o,s,s1");
    first->SetOutputLevel(0, 12);
    first->OnTick(50);
    other->GetPort(0)->MergeLevelSources();
    EXPECT_EQ(12, other->GetPort(0)->GetTakeOverLevels()[0]);

    // Port 1 moves to universe 2: universe 1 no longer reaches it, and
    // universe 2 does.
    m_Node->GetPort(0)->SetConfigString("o,s,s2");
    poUniverse* second = FindUniverse(2, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(nullptr, second);
    first->SetOutputLevel(0, 13);
    first->OnTick(50);
    second->SetOutputLevel(1, 77);
    second->OnTick(50);
    EXPECT_EQ(77, SentLevel(0, 1));
    EXPECT_EQ(13, SentLevel(1, 0));

    // A node that left the show is not handed anything (AddressSanitizer
    // would catch a stale one).
    m_Pool.Remove(other, true, true, true);
    first->SetOutputLevel(0, 14);
    first->OnTick(50);
    EXPECT_EQ(14, SentLevel(1, 0));
}

TEST_F(NodePorts, FixtureLevelsGoBeforeTheUniversesAndMinusOneReleases)
{
    m_Node->GetPort(0)->SetConfigString("o,s,s1");
    poUniverseOutputBlock block = {};
    block.m_UniverseId = 1;
    block.m_UniverseType = poUNIVERSE_TYPE_SACN;
    block.m_Controlled[4] = 1;
    block.m_Levels[4] = 10;
    m_Node->SetUniverseOutput(block);
    ASSERT_EQ(10, SentLevel(0, 4));

    struct Case
    {
        int channel;
        int level;
        int port;
        int sentOnChannel4; // what port 0 sends on channel 4 afterwards
    };
    const Case kCases[] = {
        {4, 99, 0, 99},  // the fixture's level wins over the universe's
        {4, 255, 1, 99}, // another port
        {4, 7, 3, 99},   // no such port
        {4, 7, -1, 99},  // no such port
        {512, 7, 0, 99}, // no such channel
        {4, 300, 0, 99}, // no such level
        {4, -1, 0, 10},  // released: the universe's level again
        {4, 0, 0, 0},    // zero is a level like any other
        {4, -1, 0, 10},
    };
    for (const Case& c : kCases)
    {
        m_Node->SetPortLevel(c.channel, c.level, c.port);
        EXPECT_EQ(c.sentOnChannel4, SentLevel(0, 4)) << c.channel << " " << c.level << " " << c.port;
    }
    EXPECT_EQ(255, SentLevel(1, 4));
    m_Node->SetPortLevel(4, -1, 1);
    EXPECT_FALSE(m_Node->GetPort(1)->HasSourceLevels());
}

TEST_F(NodePorts, CheckPortsGivesTheFirstPortsUseOfAUniverse)
{
    m_Node->GetPort(0)->SetConfigString("i,n,s1");
    m_Node->GetPort(1)->SetConfigString("i,b,s2");
    m_Node->GetPort(2)->SetConfigString("o,s,s3");
    struct Case
    {
        int number;
        int type;
        int relation;
    };
    const Case kSingle[] = {
        {1, poUNIVERSE_TYPE_SACN, poPORT_RELATION_INPUT},
        {2, poUNIVERSE_TYPE_SACN, poPORT_RELATION_BACKUP_INPUT},
        {3, poUNIVERSE_TYPE_SACN, poPORT_RELATION_SINGLE_OUTPUT},
        {4, poUNIVERSE_TYPE_SACN, poPORT_RELATION_NONE},
        {1, poUNIVERSE_TYPE_ARTNET, poPORT_RELATION_NONE},
        // Settings that name no universe use none.
        {-1, -1, poPORT_RELATION_NONE},
        {-1, poUNIVERSE_TYPE_SACN, poPORT_RELATION_NONE},
    };
    for (const Case& c : kSingle)
        EXPECT_EQ(c.relation, m_Node->CheckPorts(c.number, c.type)) << c.number << " " << c.type;

    // Several sources make a multi-source output; of two ports using one
    // universe the first one answers.
    m_Node->GetPort(1)->SetConfigString("o,p,s4,s5");
    m_Node->GetPort(2)->SetConfigString("o,s,s1");
    const Case kMixed[] = {
        {4, poUNIVERSE_TYPE_SACN, poPORT_RELATION_MULTI_OUTPUT},
        {5, poUNIVERSE_TYPE_SACN, poPORT_RELATION_MULTI_OUTPUT},
        {1, poUNIVERSE_TYPE_SACN, poPORT_RELATION_INPUT},
        {3, poUNIVERSE_TYPE_SACN, poPORT_RELATION_NONE},
    };
    for (const Case& c : kMixed)
        EXPECT_EQ(c.relation, m_Node->CheckPorts(c.number, c.type)) << c.number << " " << c.type;

    // A node without ports uses no universe.
    poVRKNode* bare = AddItem<poVRKNode>("Bare");
    EXPECT_EQ(poPORT_RELATION_NONE, bare->CheckPorts(1, poUNIVERSE_TYPE_SACN));
}

TEST_F(NodePorts, PortSummaryNamesTheAliasInBrackets)
{
    m_Node->GetPort(0)->SetConfigString("o,s,s3");
    m_Node->GetPort(1)->m_Alias = "Truss";
    m_Node->GetPort(1)->SetConfigString("i,n,s5");
    const wxArrayString summary = m_Node->GetPortSummary();
    ASSERT_EQ(3u, summary.GetCount());
    EXPECT_EQ("Port 1: " + m_Node->GetPort(0)->GetSummaryString(), summary[0]);
    EXPECT_EQ("Port 2 (Truss): " + m_Node->GetPort(1)->GetSummaryString(), summary[1]);
    EXPECT_EQ("Port 3: " + m_Node->GetPort(2)->GetSummaryString(), summary[2]);
    // The summary is the port's own, not its short string.
    EXPECT_NE(m_Node->GetPort(1)->GetConfigString(), m_Node->GetPort(1)->GetSummaryString());
}

TEST_F(NodePorts, ThePortsKeepTheRdmStateAndTheViewRequestTheNodeSets)
{
    m_Node->GetPort(0)->SetConfigString("o,s,s1");
    m_Node->GetPort(0)->SetRdmMode(1);
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    poBasePortProperty* port = m_Node->GetPort(0);

    // The control mode sent and the node's report reach the port, whose
    // RDM transport runs on them.
    m_Node->SendPortRdmControl(1, 0);
    EXPECT_EQ(1, port->GetRdmCommand());
    Answer(0x8000 | NODE_OP_RDM_CONTROL, 0);
    EXPECT_TRUE(port->IsRdmActive());
    EXPECT_TRUE(m_Node->IsPortRdmOn(0));

    // A refusal makes the port itself wait; the node's ticks run it out.
    m_Node->SendRdmDeviceListRequest(0);
    Answer(0x4000 | NODE_OP_RDM_DEVICE_LIST, 0);
    EXPECT_EQ(poVRKNode::kRdmHoldOff, port->GetRdmHoldOff());
    m_Node->OnTick(60);
    EXPECT_EQ(40, port->GetRdmHoldOff());
    m_Node->OnTick(60);
    EXPECT_EQ(0, port->GetRdmHoldOff());

    m_Node->SendPortRdmControl(0, 0);
    Answer(0x8000 | NODE_OP_RDM_CONTROL, 0);
    EXPECT_EQ(0, port->GetRdmCommand());
    EXPECT_FALSE(port->IsRdmActive());

    // "View Port 1": the port asks for its live levels until the view
    // closes.
    wxCommandEvent view(wxEVT_MENU, poID_NODE_VIEW_PORT);
    m_Node->OnContextMenuCommand(view, nullptr);
    EXPECT_TRUE(port->m_LiveLevelsWanted);
    m_Node->DetachPortCanvas(0);
    EXPECT_FALSE(port->m_LiveLevelsWanted);
}
