#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poLog.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/Dialogs/Network/poNodeQuestionWindows.h"
#include "common/Dialogs/Network/poProgramNodeDialog.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luSimFlood.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = poNodeSocketFixture::kStation;
constexpr uint32_t kSimA = 0x7F000002; // 127.0.0.2
constexpr uint32_t kSimB = 0x7F000003; // 127.0.0.3

// The real node-protocol socket on 127.0.0.1 and simulated nodes on
// 127.0.0.2 and .3, all on free ports; the test drives the main timer.
struct NodeExchange : poNodeSocketFixture
{
    NodeExchange() : m_SavedRdm(g_RdmEnabled)
    {
        // The nodes ask their questions in the main frame's windows.
        poNodeQuestionWindows::Install();
        // Both simulated nodes listen on one port number, the socket's
        // remote port, and answer to the port a request came from.
        m_SimA.reset(new luSimNode(kSimA, 0, 0));
        m_SimB.reset(new luSimNode(kSimB, m_SimA->Port(), 0));
        OpenSocket(m_SimA->Port());
    }

    ~NodeExchange() override
    {
        g_RdmEnabled = m_SavedRdm;
        poNodeQuestionWindows::Uninstall();
    }

    // A node of the show at the simulated address with two ports: an
    // output in softpatch mode and an input.
    poVRKNode* AddNode(uint32_t address, const wxString& name = "Show Node")
    {
        poVRKNode* node = new poVRKNode;
        node->SetName(name);
        node->SetIpAddress(address);
        node->AddPort("Port 1");
        node->AddPort("Port 2");
        // One device answers for it (the status follows at the next step).
        node->RecordSender(address, name, 0, 0);
        m_Pool.Add(node, true);
        return node;
    }

    static std::vector<uint8_t> Block(const luSimNode& sim, int port, int block)
    {
        std::vector<uint8_t> message(kSoftpatchSize, 0);
        message[9] = static_cast<uint8_t>(block);
        const auto found = sim.m_Ports[static_cast<size_t>(port)].m_Blocks.find(block);
        if (found != sim.m_Ports[static_cast<size_t>(port)].m_Blocks.end())
            std::copy(found->second.begin(), found->second.end(), message.begin() + 10);
        return message;
    }

    static void SimPorts(luSimNode& sim)
    {
        sim.m_Ports.resize(2);
        // Port 1: an output in softpatch mode (its code is 8 on the second
        // generation, 9 on the third) from sACN 258.
        luSimNode::PortConfig& output = sim.m_Ports[0].m_Config;
        output = luSimNode::PortConfig();
        output.m_Type = 2;
        output.m_OutputMode = sim.m_Generation == 3 ? 9 : 8;
        output.m_Primary = luSimNode::Sacn(258);
        // Port 2: a normal input to sACN 5 at priority 100.
        luSimNode::PortConfig& input = sim.m_Ports[1].m_Config;
        input = luSimNode::PortConfig();
        input.m_Type = 1;
        input.m_InputMode = 1;
        input.m_InputUniverse = luSimNode::Sacn(5);
        input.m_Priority = 100;
        for (int block = 0; block <= 14; ++block)
            sim.m_Ports[0].m_Blocks[block].assign(512, static_cast<uint8_t>(block + 1));
    }

    // Main-timer ticks of 50 ms, each followed by the nodes' answers.
    void Run(int milliseconds, const std::vector<poVRKNode*>& nodes)
    {
        for (int t = 0; t < milliseconds; t += 50)
        {
            for (poVRKNode* node : nodes)
                node->OnTick(50);
            if (g_InequalityHoldOff > 0)
                g_InequalityHoldOff -= 50;
            m_Now += 50;
            m_SimA->Process();
            m_SimB->Process();
            m_Socket.ProcessWaiting();
        }
    }

    void RunUntilIdle(poVRKNode* node, int limit = 5000)
    {
        for (int t = 0; t < limit && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
            Run(50, {node});
    }

    // The flood tests' node "Stage Left" at the simulated node, online, and
    // a chat pane that costs 200 microseconds a message, so that a flood of
    // chat is more than the program can take.
    poVRKNode* AddStageLeftWithACostlyChatPane()
    {
        m_Socket.SetChatHandler(
            [](const wxString&, const wxString&)
            {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                while (std::chrono::steady_clock::now() < until)
                {
                }
            });
        SimPorts(*m_SimA);
        m_SimA->m_Password = "pw";
        m_SimA->m_Name = "Stage Left";
        poVRKNode* node = AddNode(kSimA, "Stage Left");
        node->SetGeneration(3);
        node->SetStatus(poITEM_STATUS_ONLINE);
        return node;
    }

    // The flood is found as it is, too much to handle, once a pass's worth
    // of it has come (within 10 s).
    void WaitUntilTheSocketRests(poVRKNode* node)
    {
        for (int i = 0; i < 500 && !m_Socket.GetPass().IsResting(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Run(50, {node});
        }
        ASSERT_TRUE(m_Socket.GetPass().IsResting()) << "a flood the program cannot take";
    }

    // Ticks of 50 ms of test time until the node's exchange ends (limit ms
    // at most), each with ten turns of the socket's watch a real
    // millisecond or more apart, so that a flood goes on between the reads
    // as it does in the program.
    void RunUntilIdleAmidAFlood(poVRKNode* node, int limit)
    {
        for (int t = 0; t < limit && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
        {
            node->OnTick(50);
            for (int turn = 0; turn < 10; ++turn)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                m_SimA->Process();
                m_Socket.ProcessWaiting();
            }
        }
    }

    std::unique_ptr<luSimNode> m_SimA;
    std::unique_ptr<luSimNode> m_SimB;
    int m_Now = 0;
    bool m_SavedRdm;
};

std::vector<uint16_t> Words(std::initializer_list<uint16_t> words)
{
    return std::vector<uint16_t>(words);
}
} // namespace

TEST_F(NodeExchange, ReadFillsTheNodeAndItsPortsBlockByBlock)
{
    struct Case
    {
        int generation;
        std::vector<int> blocks;
        const char* firmware;
    };
    const Case kCases[] = {
        {3, {11, 12, 13, 14}, "V 3.10"},
        {2, {0, 1, 2}, ""},
    };
    for (const Case& c : kCases)
    {
        m_SimA->m_Received.clear();
        m_SimA->m_Requests.clear();
        SimPorts(*m_SimA);
        m_SimA->m_Generation = c.generation;
        m_SimA->m_Name = "Stage Left";
        m_SimA->m_Backlight = 5;
        m_SimA->m_Lock = 2;
        poVRKNode* node = AddNode(kSimA);
        node->SetGeneration(c.generation == 3 ? 2 : 3);
        node->RecordSender(kSimA, "Stage Left", 0, 0);
        Run(1000, {node}); // detected: a new node reads itself
        RunUntilIdle(node);

        std::vector<uint16_t> expected = {NODE_OP_READ_CONFIG, NODE_OP_READ_PORT};
        for (size_t i = 0; i < c.blocks.size(); ++i)
            expected.push_back(NODE_OP_READ_SOFTPATCH);
        expected.push_back(NODE_OP_READ_PORT);
        EXPECT_EQ(expected, m_SimA->m_Received) << c.generation;
        for (size_t i = 0; i < c.blocks.size(); ++i)
        {
            EXPECT_EQ(0, m_SimA->m_Requests[2 + i][8]);
            EXPECT_EQ(c.blocks[i], m_SimA->m_Requests[2 + i][9]);
        }
        EXPECT_EQ(1, m_SimA->m_Requests.back()[8]);
        EXPECT_EQ("Stage Left", node->GetName());
        EXPECT_EQ(c.generation, node->GetGeneration());
        EXPECT_EQ(c.firmware, node->GetSoftwareVersion());
        EXPECT_EQ(5, node->GetBacklight());
        EXPECT_TRUE(node->GetLock());
        EXPECT_TRUE(node->GetPort(0)->IsSoftpatch());
        EXPECT_EQ(poPORT_RELATION_MULTI_OUTPUT,
                  node->GetPort(0)->GetUniverseRelation(258, poUNIVERSE_TYPE_SACN));
        EXPECT_EQ(poPORT_RELATION_INPUT, node->GetPort(1)->GetUniverseRelation(5, poUNIVERSE_TYPE_SACN));
        for (int block : c.blocks)
        {
            const std::vector<uint8_t> sent = Block(*m_SimA, 0, block);
            EXPECT_TRUE(node->GetPort(0)->MatchesSoftpatchBlock(sent.data(), sent.size(), c.generation))
                << block;
        }
        EXPECT_EQ(c.generation, node->GetPort(0)->GetGeneration());
        m_Pool.Remove(node, true, true, true);
    }
}

TEST_F(NodeExchange, SilentNodeGetsTheRequestSixTimesAndGoesLostAtTwoSeconds)
{
    m_SimA->m_Fault = luSimNode::Fault::Silent;
    poVRKNode* node = AddNode(kSimA);
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->ReadConfiguration();
    std::vector<int> sendTimes;
    size_t seen = 0;
    for (int t = 0; t <= 2000; t += 50)
    {
        m_SimA->Process();
        if (m_SimA->m_Received.size() > seen)
        {
            sendTimes.push_back(m_Now);
            seen = m_SimA->m_Received.size();
        }
        if (node->GetStatus() == poITEM_STATUS_LOST)
            break;
        Run(50, {node});
    }
    EXPECT_EQ((std::vector<int>{0, 500, 800, 1100, 1400, 1700}), sendTimes);
    EXPECT_EQ(2000, m_Now);
    EXPECT_EQ(poITEM_STATUS_LOST, node->GetStatus());
    EXPECT_EQ("Lost", LastLog());
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind()) << "the read ends with the node";
}

TEST_F(NodeExchange, ProgrammingWritesEverythingInOrderAndVerifiesEqual)
{
    SimPorts(*m_SimA);
    m_SimA->m_Password = "pw";
    poVRKNode* node = AddNode(kSimA, "Programmed");
    node->SetGeneration(3);
    node->SetStatus(poITEM_STATUS_ONLINE);
    auto* port0 = dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0));
    auto* port1 = dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(1));
    ASSERT_TRUE(port0 && port1);
    ASSERT_TRUE(port0->SetConfigString("o,sp,s300,s301,s302"));
    ASSERT_TRUE(port1->SetConfigString("-"));
    // A softpatch with every kind of source and merge mode.
    for (int c = 0; c < 512; ++c)
    {
        port0->m_Output.m_PrimaryChannels[c] = 511 - c;
        port0->m_Output.m_SecondaryChannels[c] = c % 3 == 0 ? 0x200 | (c % 256) : c;
        port0->m_Output.m_TertiaryChannels[c] = c % 5 == 0 ? 512 : (c * 7) % 512;
        port0->m_Output.m_MergeModes[c] = 3 + c % 4;
    }
    node->SetBacklight(6);
    node->SetUnsentChanges(true);

    node->ProgramConfiguration();
    RunUntilIdle(node);
    EXPECT_EQ(Words({NODE_OP_AUTHENTICATE, NODE_OP_WRITE_CONFIG, NODE_OP_PORT_CONFIG, NODE_OP_SOFTPATCH_BLOCK,
                     NODE_OP_SOFTPATCH_BLOCK, NODE_OP_SOFTPATCH_BLOCK, NODE_OP_SOFTPATCH_BLOCK,
                     NODE_OP_PORT_CONFIG}),
              m_SimA->m_Received);
    EXPECT_FALSE(node->HasUnsentChanges());
    EXPECT_EQ("Programmed", m_SimA->m_Name);
    EXPECT_EQ(6, m_SimA->m_Backlight);
    EXPECT_EQ(1, m_SimA->m_Lock);
    EXPECT_EQ(0, m_SimA->m_Ports[1].m_Config.m_Type) << "disabled";
    EXPECT_EQ(10u, m_SimA->m_Ports[1].m_Config.m_Length);
    EXPECT_EQ(160u, m_SimA->m_Ports[0].m_Config.m_Length);
    EXPECT_EQ(9, m_SimA->m_Ports[0].m_Config.m_OutputMode) << "softpatch on the third generation";
    const luSimNode::SimPort::Arrays arrays = m_SimA->m_Ports[0].DecodeArrays(3);
    for (int c = 0; c < 512; ++c)
    {
        EXPECT_EQ(port0->m_Output.m_PrimaryChannels[c], arrays.m_Primary[c]) << c;
        EXPECT_EQ(port0->m_Output.m_SecondaryChannels[c], arrays.m_Secondary[c]) << c;
        EXPECT_EQ(port0->m_Output.m_TertiaryChannels[c], arrays.m_Tertiary[c]) << c;
        EXPECT_EQ(port0->m_Output.m_MergeModes[c] - 3, arrays.m_Merge[c]) << c;
    }

    node->VerifyConfiguration();
    RunUntilIdle(node);
    Run(100, {node});
    EXPECT_FALSE(node->IsMismatchPending());
    EXPECT_EQ(nullptr, node->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE));
}

TEST_F(NodeExchange, WrongPasswordAsksOnceAndTheRightOneProgramsTheNode)
{
    SimPorts(*m_SimA);
    m_SimA->m_Password = "right";
    poVRKNode* node = AddNode(kSimA, "Locked Out");
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->ProgramConfiguration();
    Run(5000, {node});
    EXPECT_EQ(Words({NODE_OP_AUTHENTICATE}), m_SimA->m_Received)
        << "nothing resent while the question is open";
    EXPECT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_EQ(1u, node->GetDialogs().GetCount());
    poStringDialog* question = dynamic_cast<poStringDialog*>(node->GetDialogs().Find(poNODE_DIALOG_PASSWORD));
    ASSERT_NE(nullptr, question);

    // Answered as a person would: once the question is on the screen.
    ASSERT_TRUE(luWaitUntilMapped(question));
    question->GetTextCtrl()->SetValue("right");
    question->SetReturnCode(wxOK);
    question->Hide();
    RunUntilIdle(node);
    luProcessPendingEvents();
    EXPECT_EQ("right", g_Password);
    EXPECT_EQ("Locked Out", m_SimA->m_Name);
    EXPECT_EQ(NODE_OP_PORT_CONFIG, m_SimA->m_Received.back());
    EXPECT_EQ(0u, node->GetDialogs().GetCount());
}

TEST_F(NodeExchange, DifferingNameAsksAndEachAnswerDoesItsPart)
{
    struct Case
    {
        int button; // 0: the close box
        const char* simName;
        const char* showName;
    };
    const Case kCases[] = {
        {wxID_YES, "First", "First"},    // the node takes the show's name
        {wxID_NO, "Other", "Other"},     // the show takes the node's name
        {wxID_CANCEL, "Other", "First"}, // left as it is, never asked again
        {0, "Other", "First"},
    };
    SimPorts(*m_SimA);
    m_SimA->m_Password = "pw";
    m_SimA->m_Generation = 2;
    for (const Case& c : kCases)
    {
        m_SimA->m_Name = "Other";
        poVRKNode* node = AddNode(kSimA, "First");
        node->SetGeneration(2);
        node->SetStatus(poITEM_STATUS_ONLINE);
        node->VerifyConfiguration();
        Run(200, {node});
        poProgramNodeDialog* dialog =
            dynamic_cast<poProgramNodeDialog*>(node->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE));
        ASSERT_NE(nullptr, dialog) << c.button;
        EXPECT_EQ("Inequalities Detected for 'First'", dialog->GetTitle());
        const wxStaticText* text =
            dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dialog));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("To (re)program the network node press [Program]\nTo read the current configuration press "
                  "[Read]\nOtherwise press [Dismiss]",
                  text->GetLabel());
        ASSERT_TRUE(luWaitUntilMapped(dialog));
        if (c.button)
            ASSERT_TRUE(luPressButton(dialog, c.button));
        else
            dialog->Close();
        RunUntilIdle(node);
        Run(200, {node});
        RunUntilIdle(node);
        EXPECT_EQ(c.simName, m_SimA->m_Name) << c.button;
        EXPECT_EQ(c.showName, node->GetName()) << c.button;
        EXPECT_EQ(0u, node->GetDialogs().GetCount()) << c.button << ": the answered dialog is gone";
        EXPECT_FALSE(g_InequalityDialogOpen);

        // A further difference asks again only after Program or Read.
        m_SimA->m_Name = "Changed";
        node->VerifyConfiguration();
        RunUntilIdle(node);
        Run(200, {node});
        const bool asked = node->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE) != nullptr;
        EXPECT_EQ(c.button == wxID_YES || c.button == wxID_NO, asked) << c.button;
        m_Pool.Remove(node, true, true, true);
        luProcessPendingEvents();
        EXPECT_FALSE(g_InequalityDialogOpen) << "a removed node frees the question";
    }
}

TEST_F(NodeExchange, SecondNodeWaitsForTheOpenQuestionAndProgramAllProgramsIt)
{
    SimPorts(*m_SimA);
    SimPorts(*m_SimB);
    m_SimA->m_Password = m_SimB->m_Password = "pw";
    m_SimA->m_Generation = m_SimB->m_Generation = 2;
    m_SimA->m_Name = "Other";
    m_SimB->m_Name = "Other too";
    poVRKNode* first = AddNode(kSimA, "First");
    poVRKNode* second = AddNode(kSimB, "Second");
    for (poVRKNode* node : {first, second})
    {
        node->SetGeneration(2);
        node->SetStatus(poITEM_STATUS_ONLINE);
    }
    first->VerifyConfiguration();
    Run(200, {first, second});
    EXPECT_EQ(Words({NODE_OP_READ_CONFIG}), m_SimA->m_Received)
        << "a differing name ends at the first answer";
    poProgramNodeDialog* dialog =
        dynamic_cast<poProgramNodeDialog*>(first->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE));
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(g_InequalityDialogOpen);

    // The second node differs too, but waits while the question is open.
    second->VerifyConfiguration();
    Run(2000, {first, second});
    EXPECT_TRUE(second->IsMismatchPending());
    EXPECT_EQ(nullptr, second->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE));
    EXPECT_EQ("Other too", m_SimB->m_Name);
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "program_node_question.png";
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, path));

    ASSERT_TRUE(luPressButton(dialog, wxID_YESTOALL));
    // Within the five seconds of "Program All", counted in main-timer ticks.
    for (int t = 0; t < 5000 && m_SimB->m_Name != "Second"; t += 50)
        Run(50, {first, second});
    EXPECT_EQ("First", m_SimA->m_Name);
    EXPECT_EQ("Second", m_SimB->m_Name) << "programmed within 5 s without asking";
    EXPECT_EQ(nullptr, second->GetDialogs().Find(poNODE_DIALOG_DIFFERENCE));
    EXPECT_EQ(0u, first->GetDialogs().GetCount());
    EXPECT_FALSE(g_InequalityDialogOpen);
}

TEST_F(NodeExchange, ConnectionTestCountsFiveHundredEchoes)
{
    int64_t clock = 1000;
    poVRKNode::SetClock([&clock] { return clock; });
    poVRKNode* node = AddNode(kSimA);
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->StartConnectionTest();
    for (int i = 0; i < 600 && node->GetPendingKind() != poEXCHANGE_NONE; ++i)
    {
        clock += 2; // each echo travels 2 ms
        m_SimA->Process();
        clock += 2;
        m_Socket.ProcessWaiting();
        node->OnTick(50);
    }
    poVRKNode::SetClock(nullptr);
    EXPECT_EQ(500, node->GetEchoSent());
    EXPECT_EQ(500, node->GetEchoReceived());
    EXPECT_EQ("500 Packets Sent\n500 Packets Received\nAverage RTT: 4 ms", node->GetLastNotice());

    m_SimA->m_Fault = luSimNode::Fault::Silent;
    node->ReadConfiguration();
    node->StartConnectionTest();
    EXPECT_EQ("Test not available right now", node->GetLastNotice());
    EXPECT_EQ(poEXCHANGE_READ, node->GetPendingKind());
}

TEST_F(NodeExchange, PasswordIsStoredOnlyAfterTheNodeTookIt)
{
    m_SimA->m_Password = "old";
    poVRKNode* node = AddNode(kSimA);
    node->ChangePassword("wrong", "new");
    RunUntilIdle(node);
    EXPECT_EQ("pw", g_Password);
    EXPECT_EQ("Wrong Password", node->GetLastNotice());
    EXPECT_EQ("old", m_SimA->m_Password);

    node->ChangePassword("old", "new");
    RunUntilIdle(node);
    EXPECT_EQ("new", g_Password);
    EXPECT_EQ("new", m_SimA->m_Password);
}

TEST_F(NodeExchange, RdmRequestsDuringAReadNeitherDelayItNorLoseTheNode)
{
    g_RdmEnabled = true;
    SimPorts(*m_SimA);
    m_SimA->m_Generation = 2;
    poVRKNode* node = AddNode(kSimA);
    node->SetGeneration(2);
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->ReadConfiguration();
    int ticks = 0;
    while (node->GetPendingKind() != poEXCHANGE_NONE && ticks < 100)
    {
        node->SendRdmControl(1, 0);
        node->SendRdmDeviceListRequest(1);
        Run(50, {node});
        ++ticks;
    }
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
    EXPECT_LE(ticks, 8) << "one answer per tick, no time-out waited for";
    EXPECT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_EQ(poPORT_RELATION_INPUT, node->GetPort(1)->GetUniverseRelation(5, poUNIVERSE_TYPE_SACN));
}

TEST_F(NodeExchange, ShortLateAndRepeatedAnswersLeaveTheReadRight)
{
    const luSimNode::Fault kFaults[] = {luSimNode::Fault::Repeated, luSimNode::Fault::Late,
                                        luSimNode::Fault::Short};
    for (luSimNode::Fault fault : kFaults)
    {
        SimPorts(*m_SimA);
        m_SimA->m_Generation = 2;
        m_SimA->m_Fault = fault;
        m_SimA->m_Received.clear();
        poVRKNode* node = AddNode(kSimA, "Kept");
        node->SetGeneration(2);
        node->SetStatus(poITEM_STATUS_ONLINE);
        node->RecordSender(kSimA, "Kept", 0, 0);
        node->ReadConfiguration();
        RunUntilIdle(node, 10000);
        if (fault == luSimNode::Fault::Short)
        {
            EXPECT_EQ("Kept", node->GetName()) << "a short answer changes nothing";
            EXPECT_EQ(6u, m_SimA->m_Received.size());
        }
        else
        {
            EXPECT_EQ(poPORT_RELATION_INPUT, node->GetPort(1)->GetUniverseRelation(5, poUNIVERSE_TYPE_SACN))
                << static_cast<int>(fault);
            EXPECT_TRUE(node->GetPort(0)->IsSoftpatch());
            const std::vector<uint8_t> block = Block(*m_SimA, 0, 2);
            EXPECT_TRUE(node->GetPort(0)->MatchesSoftpatchBlock(block.data(), block.size(), 2))
                << "block 2 holds its own bytes";
        }
        m_Pool.Remove(node, true, true, true);
    }
}

// A device set to the node's address answers its configuration read at
// once with a name of its own; the node answers 150 ms later. One request,
// two different answers: the log says so, naming the node, and neither is
// taken (the node keeps what it had, nothing is asked further). A node
// whose answers all come late (and one that sends each twice) is read as
// before (ShortLateAndRepeatedAnswersLeaveTheReadRight).
TEST_F(NodeExchange, TwoDifferentAnswersToOneReadAreSaidAndNeitherIsTaken)
{
    poLog log;
    poLog* const savedLog = g_Log;
    g_Log = &log;
    SimPorts(*m_SimA);
    m_SimA->m_Name = "Real Node";
    m_SimA->m_Fault = luSimNode::Fault::Late;
    m_SimA->m_LateCalls = 3;
    poVRKNode* node = AddNode(kSimA, "Show Node");
    node->SetGeneration(3);
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->ReadConfiguration();
    // The other device's answer, as its firmware writes it: header, opcode
    // 0x0021, the name from byte 8, third generation in byte 25, unlocked.
    std::vector<uint8_t> evil(90, 0);
    const uint8_t header[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x21};
    std::copy(header, header + 8, evil.begin());
    const std::string name = "EVIL-NODE";
    std::copy(name.begin(), name.end(), evil.begin() + 8);
    evil[25] = 0x01;
    evil[34] = 1;
    evil[35] = 2;
    luSimNode impostor(kSimA, 0, 0);
    impostor.SendRaw(kStation, m_Socket.GetLocalPort(), evil);
    RunUntilIdle(node, 3000);
    Run(1000, {node});
    EXPECT_EQ("Show Node", node->GetName()) << "neither answer is taken as the node's";
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
    bool said = false;
    for (const poLog::Entry& entry : log.GetEntries())
        said = said || (entry.m_Alert && entry.m_SenderName == "Show Node" &&
                        entry.m_Message.Contains("two devices answered"));
    EXPECT_TRUE(said) << "the log names the node and what happened";
    g_Log = savedLog;
}

TEST_F(NodeExchange, RandomDatagramsAtTheSocketAreDropped)
{
    poVRKNode* node = AddNode(kSimA);
    node->SetStatus(poITEM_STATUS_ONLINE);
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i)
    {
        std::vector<uint8_t> bytes(random() % 64);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        if (bytes.size() >= 8 && (i % 2) == 0)
        {
            WriteHeader(bytes.data(), static_cast<uint16_t>(random()));
            bytes[7] = static_cast<uint8_t>(i % 3 == 0 ? 0x21 : bytes[7]);
        }
        m_SimA->SendRaw(kStation, m_Socket.GetLocalPort(), bytes);
        if (i % 100 == 0)
        {
            node->ReadConfiguration();
            node->ProgramConfiguration();
        }
        m_Socket.ProcessWaiting();
    }
    EXPECT_TRUE(m_Pool.Contains(node));
}

// A second address floods the port with chat messages, more than the
// program can take (each costs the chat pane 200 microseconds here, so that
// 5,000 a second fill the GUI thread and the flood of 10,000 a second is
// dropped): the node's answers are handled amid the flood, and its
// configuration is read, written and verified as without it.
TEST_F(NodeExchange, ReadProgramAndVerifyCompleteWhileASecondAddressFloodsThePort)
{
    poVRKNode* node = AddStageLeftWithACostlyChatPane();
    std::vector<uint8_t> chat(kChatSize, 0);
    BuildChat("flood", chat.data());
    // At most 30 s and 300,000 datagrams.
    luSimFlood flood(0x7F000009, m_Socket.GetLocalPort(), chat, 10000, 300000, 30000);
    ASSERT_TRUE(flood.IsRunning());
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheSocketRests(node));
    const uint64_t droppedBefore = m_Socket.GetPass().GetDroppedCount();
    const auto start = std::chrono::steady_clock::now();
    const auto runUntilIdle = [&] { RunUntilIdleAmidAFlood(node, 5000); };

    node->ReadConfiguration();
    runUntilIdle();
    const auto read = std::chrono::steady_clock::now();
    EXPECT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_TRUE(node->GetPort(0)->IsSoftpatch()) << "the read ended";
    EXPECT_EQ(poPORT_RELATION_INPUT, node->GetPort(1)->GetUniverseRelation(5, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ("V 3.10", node->GetSoftwareVersion());

    auto* port1 = dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(1));
    ASSERT_NE(nullptr, port1);
    ASSERT_TRUE(port1->SetConfigString("-"));
    node->SetBacklight(6);
    node->SetUnsentChanges(true);
    node->ProgramConfiguration();
    runUntilIdle();
    EXPECT_FALSE(node->HasUnsentChanges());
    EXPECT_EQ(6, m_SimA->m_Backlight);
    EXPECT_EQ(0, m_SimA->m_Ports[1].m_Config.m_Type) << "disabled";
    node->VerifyConfiguration();
    runUntilIdle();
    const auto verified = std::chrono::steady_clock::now();
    EXPECT_FALSE(node->IsMismatchPending());
    EXPECT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
    EXPECT_GT(m_Socket.GetPass().GetDroppedCount(), droppedBefore) << "and was dropped meanwhile";
    // How the exchange went, for whoever looks.
    const auto ms = [](std::chrono::steady_clock::duration d)
    { return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    RecordProperty("ReadMilliseconds", std::to_string(ms(read - start)));
    RecordProperty("ReadProgramVerifyMilliseconds", std::to_string(ms(verified - start)));
    RecordProperty("RequestsReceived", std::to_string(m_SimA->m_Received.size()));
    RecordProperty("Dropped", std::to_string(m_Socket.GetPass().GetDroppedCount() - droppedBefore));
    RecordProperty("FloodSent", std::to_string(flood.GetSent()));
}

// Two hundred nodes that received data added and that the program reads
// on its own never answer, so it awaits them all; from 127.0.1.1 on they
// flood the port with chat, 15,000 a second in all (each costs the chat
// pane 200 microseconds here). The technician's own read and write of the
// simulated node go first: the flooders lose their awaited places once they
// send what they were not asked, the technician's node has places of its
// own, and the read, the programming and its verify complete with few
// repetitions.
TEST_F(NodeExchange, TheTechniciansReadAndWriteCompleteWhileAwaitedNodesFloodThePort)
{
    poVRKNode* node = AddStageLeftWithACostlyChatPane();
    // The nodes received data made, each reading and never answered (their
    // ticks do not run: their reads stay awaited for the whole test).
    std::vector<uint32_t> flooders;
    for (uint32_t i = 1; i <= 200; ++i)
    {
        const uint32_t address = 0x7F000100u + (i / 250) * 0x100u + (i % 250); // 127.0.1.1 ...
        flooders.push_back(address);
        poNetworkItem* made = poNetworkItem::CreateReceived(address,
                                                            [address]
                                                            {
                                                                poVRKNode* created = new poVRKNode;
                                                                created->SetIpAddress(address);
                                                                return created;
                                                            });
        poVRKNode* flooder = dynamic_cast<poVRKNode*>(made);
        ASSERT_NE(nullptr, flooder);
        flooder->ReadConfiguration();
        ASSERT_TRUE(flooder->AwaitsAnswer());
    }
    std::vector<uint8_t> chat(kChatSize, 0);
    BuildChat("flood", chat.data());
    // At most 60 s and 900,000 datagrams; stopped when the test ends.
    luSimFlood flood(flooders, m_Socket.GetLocalPort(), chat, 15000, 900000, 60000);
    ASSERT_EQ(200u, flood.GetSources());
    ASSERT_TRUE(flood.IsRunning());
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheSocketRests(node));
    const uint64_t droppedBefore = m_Socket.GetPass().GetDroppedCount();
    const auto runUntilIdle = [&] { RunUntilIdleAmidAFlood(node, 10000); };
    const auto count = [this](uint16_t opcode)
    { return std::count(m_SimA->m_Received.begin(), m_SimA->m_Received.end(), opcode); };
    const auto start = std::chrono::steady_clock::now();
    {
        const poVRKNode::TechnicianCommand command;
        node->ReadConfiguration();
    }
    EXPECT_TRUE(node->AwaitsCommandedAnswer());
    runUntilIdle();
    const auto read = std::chrono::steady_clock::now();
    EXPECT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_TRUE(node->GetPort(0)->IsSoftpatch()) << "the read ended";
    EXPECT_EQ("V 3.10", node->GetSoftwareVersion());
    const auto readConfigs = count(NODE_OP_READ_CONFIG);
    EXPECT_LE(readConfigs, 2) << "READ_CONFIG repeated";

    auto* port1 = dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(1));
    ASSERT_NE(nullptr, port1);
    ASSERT_TRUE(port1->SetConfigString("-"));
    node->SetBacklight(6);
    node->SetUnsentChanges(true);
    const size_t before = m_SimA->m_Received.size();
    node->ProgramConfiguration();
    EXPECT_TRUE(node->AwaitsCommandedAnswer());
    runUntilIdle();
    const auto written = std::chrono::steady_clock::now();
    EXPECT_FALSE(node->HasUnsentChanges()) << "the programming ended";
    for (const auto& entry : m_Log.GetEntries())
        EXPECT_FALSE(entry.m_Message.Contains("not done")) << entry.m_Message;
    EXPECT_EQ(6, m_SimA->m_Backlight);
    EXPECT_EQ(0, m_SimA->m_Ports[1].m_Config.m_Type) << "disabled";
    const size_t writeRequests = m_SimA->m_Received.size() - before;
    EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
    EXPECT_GT(m_Socket.GetPass().GetDroppedCount(), droppedBefore) << "and was dropped meanwhile";
    size_t strays = 0;
    for (uint32_t f : flooders)
        strays += m_Socket.GetPass().IsStray(f) ? 1 : 0;
    EXPECT_GE(strays, poReceivePass::kAwaitedSenders) << "flooders lost their places";
    const auto ms = [](std::chrono::steady_clock::duration d)
    { return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    RecordProperty("ReadMilliseconds", std::to_string(ms(read - start)));
    RecordProperty("WriteMilliseconds", std::to_string(ms(written - read)));
    RecordProperty("ReadConfigSent", std::to_string(readConfigs));
    RecordProperty("WriteRequestsReceived", std::to_string(writeRequests));
    RecordProperty("FloodSent", std::to_string(flood.GetSent()));
    RecordProperty("Strays", std::to_string(strays));
    std::printf("[ measured ] read %lld ms (READ_CONFIG sent %ld times), write %lld ms (%zu requests), "
                "flood sent %llu\n",
                ms(read - start), static_cast<long>(readConfigs), ms(written - read), writeRequests,
                static_cast<unsigned long long>(flood.GetSent()));
}

// A node found on the network (received data made it; it is not the
// technician's) asks to be verified while 200 unknown addresses flood the
// port: each of its requests is acted on, as the show's node's are.
TEST_F(NodeExchange, AFoundNodesVerifyRequestsAreActedOnAmidAFloodFromUnknownAddresses)
{
    poVRKNode* stage = AddStageLeftWithACostlyChatPane();
    poNetworkItem* made = poNetworkItem::CreateReceived(kSimB,
                                                        []
                                                        {
                                                            poVRKNode* created = new poVRKNode;
                                                            created->SetIpAddress(kSimB);
                                                            return created;
                                                        });
    ASSERT_NE(nullptr, dynamic_cast<poVRKNode*>(made));
    // Each request acted on is one configuration read, which the simulated
    // node answers (the verify ends at once: the found node has no ports).
    std::vector<uint32_t> flooders;
    for (uint32_t i = 1; i <= 200; ++i)
        flooders.push_back(0x7F000300u + (i / 250) * 0x100u + (i % 250)); // 127.0.3.1 ...
    std::vector<uint8_t> chat(kChatSize, 0);
    BuildChat("flood", chat.data());
    luSimFlood flood(flooders, m_Socket.GetLocalPort(), chat, 15000, 900000, 60000);
    ASSERT_TRUE(flood.IsRunning());
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheSocketRests(stage));
    // Written by hand: header and opcode 0x0002.
    const std::vector<uint8_t> verifyMe = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x02};
    m_SimB->m_Received.clear();
    for (int request = 0; request < 16; ++request)
    {
        m_SimB->SendRaw(kStation, m_Socket.GetLocalPort(), verifyMe);
        for (int turn = 0; turn < 20; ++turn)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_Socket.ProcessWaiting();
            m_SimB->Process();
        }
    }
    EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
    EXPECT_TRUE(m_Socket.GetPass().IsResting());
    EXPECT_EQ(16, std::count(m_SimB->m_Received.begin(), m_SimB->m_Received.end(), NODE_OP_READ_CONFIG))
        << "every request to be verified was acted on";
}

TEST(NodeSocket, ChatTravelsBetweenTwoSocketsCutAt255Characters)
{
    luTraceEnable(false);
    poVrknetSocket first;
    ASSERT_TRUE(first.Init(nullptr, 0, 0, kStation));
    poVrknetSocket second;
    ASSERT_TRUE(second.Init(nullptr, 0, first.GetLocalPort(), kSimA));
    wxString from;
    wxString text;
    first.SetChatHandler(
        [&](const wxString& sender, const wxString& message)
        {
            from = sender;
            text = message;
        });
    wxArrayString targets;
    targets.Add("127.0.0.1");
    EXPECT_TRUE(second.SendChatMessage(wxString('c', 300), targets));
    first.ProcessWaiting();
    EXPECT_EQ("127.0.0.2", from);
    EXPECT_EQ(wxString('c', 255), text);
    luTraceEnable(true);
}

TEST(NodeSocket, ASecondInstanceCannotOpenThePort)
{
    luTraceEnable(false);
    poVrknetSocket first;
    ASSERT_TRUE(first.Init(nullptr, 0, 0, kStation));
    poVrknetSocket second;
    EXPECT_FALSE(second.Init(nullptr, first.GetLocalPort(), 0, kStation));
    luTraceEnable(true);
}
