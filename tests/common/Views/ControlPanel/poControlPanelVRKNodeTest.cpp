// The node and switch panels against simulated nodes on loopback: what
// each button sends, decoded by the simulated node.
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/Views/ControlPanel/poControlPanelVRKNode.h"
#include "common/Views/ControlPanel/poControlPanelVRKSwitch8QM.h"
#include "common/Views/poControlPanel.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luSimNode.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <memory>

using namespace poNodeProtocol;

namespace
{
// Clicks the buttons of the node and switch panels and checks the requests that reach up to three
// simulated nodes on loopback. AddNode() pairs a node object with its simulated counterpart,
// Select() makes the host show the matching panel, and a click starts the exchange. Nothing moves
// on its own: Run() has to pass the time so that nodes send, simulated nodes decode and the socket
// takes in the answers. Requests() then picks out the raw bytes of one opcode, which the tests
// compare by offset.
constexpr uint32_t kSimA = 0x7F000002; // 127.0.0.2
constexpr uint32_t kSimB = 0x7F000003;
constexpr uint32_t kSimC = 0x7F000004;

struct NodePanel : poNodeSocketFixture
{
    // The order matters. The first simulated node is opened with port 0 and so gets a free one;
    // the socket is then aimed at that port, and the other two nodes take the same port on their
    // own loopback addresses.
    NodePanel() : m_SavedRdm(g_RdmEnabled), m_SavedMode(g_RdmMode)
    {
        g_RdmEnabled = false;
        g_RdmMode = 1;
        m_SimA.reset(new luSimNode(kSimA, 0, 0));
        OpenSocket(m_SimA->Port());
        m_SimB.reset(new luSimNode(kSimB, m_SimA->Port(), 0));
        m_SimC.reset(new luSimNode(kSimC, m_SimA->Port(), 0));
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Node", wxDefaultPosition, wxSize(420, 700));
        m_Host = new poControlPanel(m_Frame, wxID_ANY);
        m_Frame->Show();
    }

    ~NodePanel() override
    {
        // The frame goes first, and the pending events are handled to complete its deletion, while
        // the nodes and the socket its panels work with still exist.
        m_Frame->Destroy();
        luProcessPendingEvents();
        g_RdmEnabled = m_SavedRdm;
        g_RdmMode = m_SavedMode;
    }

    template <typename T> T* AddNode(const wxString& name, uint32_t address, luSimNode* sim, int ports)
    {
        T* node = new T;
        node->SetName(name);
        node->SetIpAddress(address);
        node->RecordSender(address, name, 0, 0);
        m_Pool.Add(node, true);
        // Put online by hand, since no poll reply is exchanged here.
        node->SetStatus(poITEM_STATUS_ONLINE);
        sim->m_Ports.resize(static_cast<size_t>(ports));
        return node;
    }

    // Lets the nodes and simulated nodes answer for a while.
    void Run(int milliseconds, std::initializer_list<poVRKNode*> nodes)
    {
        // Each round stands for 10 ms and runs in the order send, decode and answer, receive, so a
        // request can be answered within one round. Run(50, ...) makes five rounds.
        for (int t = 0; t < milliseconds; t += 10)
        {
            for (poVRKNode* node : nodes)
                node->OnTick(10);
            // All three are served, whichever nodes were passed in. A request sent to the wrong
            // node is therefore decoded too and shows up in a test that expects none.
            for (luSimNode* sim : {m_SimA.get(), m_SimB.get(), m_SimC.get()})
                sim->Process(10);
            m_Socket.ProcessWaiting();
        }
    }

    void Select(std::initializer_list<luObjectWithProperties*> objects)
    {
        m_Pool.DeselectAll(true);
        for (luObjectWithProperties* object : objects)
            object->SetSelected(true, true, 0);
        // The host takes up a changed selection in its ticks, not in the notification, so the
        // panel is looked at only after these. An empty list leaves nothing selected.
        m_Host->OnTick(50);
        m_Host->OnTick(50);
        luProcessPendingEvents();
    }

    static void Click(wxWindow* panel, int id)
    {
        wxWindow* button = panel->FindWindow(id);
        // A failed assertion leaves only this function, not the calling test, which goes on with
        // its next check.
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        // Sent to the button itself; as a command event it travels up to the panel from there.
        button->GetEventHandler()->ProcessEvent(event);
    }

    // The requests of that opcode the simulated node decoded.
    static std::vector<std::vector<uint8_t>> Requests(const luSimNode& sim, uint16_t opcode)
    {
        std::vector<std::vector<uint8_t>> found;
        // m_Received and m_Requests run in parallel: the opcode at index i belongs to the bytes at
        // index i. Whoever clears one has to clear the other.
        for (size_t i = 0; i < sim.m_Received.size(); ++i)
        {
            if (sim.m_Received[i] == opcode)
                found.push_back(sim.m_Requests[i]);
        }
        return found;
    }

    static wxString Artifact(const wxString& name)
    {
        return luArtifactDir() + wxFileName::GetPathSeparator() + name;
    }

    std::unique_ptr<luSimNode> m_SimA;
    std::unique_ptr<luSimNode> m_SimB;
    std::unique_ptr<luSimNode> m_SimC;
    wxFrame* m_Frame = nullptr;
    poControlPanel* m_Host = nullptr;
    bool m_SavedRdm;
    int m_SavedMode;
};
} // namespace

TEST_F(NodePanel, IdentifyReachesEverySelectedNode)
{
    poVRKNode8* a = AddNode<poVRKNode8>("A", kSimA, m_SimA.get(), 8);
    poVRKNode8* b = AddNode<poVRKNode8>("B", kSimB, m_SimB.get(), 8);
    poVRKNode8* c = AddNode<poVRKNode8>("C", kSimC, m_SimC.get(), 8);
    // Selected in another order than they were added, so that the title check can tell pool order
    // from selection order.
    Select({b, a, c});
    ASSERT_EQ(static_cast<wxWindow*>(m_Host->GetNodePanel()), m_Host->GetCurrentPanel());
    EXPECT_EQ("A", m_Host->GetNodePanel()->GetTitle()->GetLabel()) << "the first in pool order";
    Click(m_Host->GetNodePanel(), poControlPanelVRKNode::ID_IDENTIFY);
    Run(50, {a, b, c});
    for (luSimNode* sim : {m_SimA.get(), m_SimB.get(), m_SimC.get()})
    {
        const auto identify = Requests(*sim, NODE_OP_IDENTIFY);
        ASSERT_EQ(1u, identify.size());
        // 8 bytes of header and the 4 bytes of the value: 0x2710 is 39 * 256 + 16 = 10000.
        ASSERT_EQ(12u, identify[0].size());
        // The 32-bit value 10000 at offset 8, most significant byte first.
        const std::vector<uint8_t> kValue = {0x00, 0x00, 0x27, 0x10};
        EXPECT_EQ(kValue, std::vector<uint8_t>(identify[0].begin() + 8, identify[0].end()));
    }
}

TEST_F(NodePanel, TestConnectionClickedStartsTheEchoTestOnEverySelectedNode)
{
    poVRKNode8* a = AddNode<poVRKNode8>("A", kSimA, m_SimA.get(), 8);
    poVRKNode8* b = AddNode<poVRKNode8>("B", kSimB, m_SimB.get(), 8);
    poVRKNode8* c = AddNode<poVRKNode8>("C", kSimC, m_SimC.get(), 8);
    Select({c, a});
    ASSERT_EQ(static_cast<wxWindow*>(m_Host->GetNodePanel()), m_Host->GetCurrentPanel());
    wxWindow* button = m_Host->GetNodePanel()->FindWindow(poControlPanelVRKNode::ID_TEST_CONNECTION);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Test Connection", button->GetLabel());
    // A click through GDK, unlike Click(), so the button must really be visible and reachable.
    ASSERT_TRUE(luGdkClick(button));
    // The exchange is pending as soon as the click is handled; the echoes themselves go out with
    // the ticks below.
    EXPECT_EQ(poEXCHANGE_CONNECTION_TEST, a->GetPendingKind());
    EXPECT_EQ(poEXCHANGE_CONNECTION_TEST, c->GetPendingKind());
    EXPECT_EQ(poEXCHANGE_NONE, b->GetPendingKind()) << "not selected";
    Run(30, {a, b, c}); // three ticks: an echo each

    // The first echo as a node reads it: the header, zeros, the sequence
    // number, then the sender's time (not compared) and zeros to 602 bytes.
    const std::vector<uint8_t> kHead = {
        0x00, 0x36, 0x93, 0x16, // node protocol identifier
        0x00, 0x01,             // version 1
        0x00, 0x01,             // echo
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 8-25
        0x00, 0x01,             // sequence number 1
    };
    for (luSimNode* sim : {m_SimA.get(), m_SimC.get()})
    {
        const auto echoes = Requests(*sim, NODE_OP_ECHO);
        ASSERT_GE(echoes.size(), 3u) << "one echo per tick";
        ASSERT_EQ(602u, echoes[0].size());
        EXPECT_EQ(kHead, std::vector<uint8_t>(echoes[0].begin(), echoes[0].begin() + 28));
        // Bytes 28 to 35 hold the time and are left out; the remaining 602 - 36 = 566 must be
        // zero.
        EXPECT_EQ(std::vector<uint8_t>(602 - 36, 0), std::vector<uint8_t>(echoes[0].begin() + 36, echoes[0].end()));
        for (size_t i = 1; i < echoes.size(); ++i)
        {
            ASSERT_EQ(602u, echoes[i].size());
            EXPECT_EQ(0, echoes[i][26]);
            // Byte 26 is the high and byte 27 the low half of the number. The echo at index 0 has
            // number 1, so index 1 carries 2.
            EXPECT_EQ(i + 1, echoes[i][27]) << "the sequence counts up";
        }
    }
    EXPECT_TRUE(Requests(*m_SimB, NODE_OP_ECHO).empty());
}

TEST_F(NodePanel, RdmRowsAppearOnceTheNodeReportsRdmAndSendTheirModes)
{
    m_SimA->m_Rdm = true;
    poVRKNode8* node = AddNode<poVRKNode8>("RDM Node", kSimA, m_SimA.get(), 8);
    Select({node});
    poControlPanelVRKNode* panel = m_Host->GetNodePanel();
    for (int row = 0; row < poControlPanelVRKNode::kRows; ++row)
        EXPECT_FALSE(panel->IsRowShown(row)) << "no RDM reported yet";

    node->ReadConfiguration();
    // Waits for the configuration exchange to finish, for at most 100 calls of 50 ms each, so a
    // node that never answers fails the next check instead of hanging the test.
    for (int t = 0; t < 5000 && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
        Run(50, {node});
    ASSERT_TRUE(node->IsRdmOn());
    // The rows are checked after a new selection, since the panel was filled before the node had
    // reported RDM.
    Select({});
    Select({node});
    for (int row = 0; row < poControlPanelVRKNode::kRows; ++row)
        EXPECT_TRUE(panel->IsRowShown(row)) << row;
    EXPECT_EQ("Enable RDM", panel->GetEnableRdmButton(2)->GetLabel());
    EXPECT_FALSE(panel->GetDiscoveryButton(2)->IsEnabled());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, Artifact("control_node_rdm_rows.png")));

    // "Enable RDM" on port 3 switches RDM on program-wide and sends mode 1.
    m_SimA->m_Received.clear();
    m_SimA->m_Requests.clear();
    // The row is added to the base id and counts from 0, so + 2 is port 3; the same 2 comes back
    // as the port index in byte 8.
    Click(panel, poControlPanelVRKNode::ID_ENABLE_RDM + 2);
    EXPECT_TRUE(g_RdmEnabled);
    EXPECT_EQ("Disable RDM", panel->GetEnableRdmButton(2)->GetLabel());
    EXPECT_TRUE(panel->GetDiscoveryButton(2)->IsEnabled());
    Click(panel, poControlPanelVRKNode::ID_RDM_DISCOVERY + 2);
    Click(panel, poControlPanelVRKNode::ID_RDM_ADDITIONAL + 2);
    // The same id as the first click: the button toggles, and this time it sends mode 0.
    Click(panel, poControlPanelVRKNode::ID_ENABLE_RDM + 2); // now "Disable RDM"
    Run(100, {node});
    const auto control = Requests(*m_SimA, NODE_OP_RDM_CONTROL);
    // The four clicks were made without a tick between them, yet each must arrive as a request of
    // its own, in the order clicked.
    ASSERT_EQ(4u, control.size());
    const uint8_t kModes[] = {1, 3, 4, 0}; // on, full, additional discovery, off
    for (size_t i = 0; i < control.size(); ++i)
    {
        ASSERT_EQ(14u, control[i].size());
        EXPECT_EQ(2, control[i][8]) << "port index";
        EXPECT_EQ(kModes[i], control[i][9]) << "mode";
    }
    EXPECT_TRUE(g_RdmEnabled) << "a panel never switches RDM off program-wide";
    EXPECT_EQ("Enable RDM", panel->GetEnableRdmButton(2)->GetLabel());
}

TEST_F(NodePanel, SwitchAloneShowsCableTestsThatSendTheirPort)
{
    poVRKSwitch8QM* qm = AddNode<poVRKSwitch8QM>("Switch", kSimA, m_SimA.get(), 8);
    Select({qm});
    ASSERT_EQ(static_cast<wxWindow*>(m_Host->GetSwitchPanel()), m_Host->GetCurrentPanel());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, Artifact("control_switch.png")));
    // The ids count from 0 as well: + 7 is the button for port 8, and 7 is what byte 8 of the
    // request must hold.
    Click(m_Host->GetSwitchPanel(), poControlPanelVRKNode::ID_CABLE_TEST + 7); // "Test Port 8"
    Run(50, {qm});
    const auto cable = Requests(*m_SimA, NODE_OP_CABLE_TEST);
    ASSERT_EQ(1u, cable.size());
    ASSERT_EQ(14u, cable[0].size());
    EXPECT_EQ(7, cable[0][8]) << "switch port index";
    EXPECT_EQ("Test Port 8",
              m_Host->GetSwitchPanel()->FindWindow(poControlPanelVRKNode::ID_CABLE_TEST + 7)->GetLabel());
}
