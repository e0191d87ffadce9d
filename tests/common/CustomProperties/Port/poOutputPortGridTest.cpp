/*
 * Drives the rows of an output port in a property grid against simulated nodes on loopback. A
 * short configuration string is encoded as a port message and held by a simulated node; the show's
 * node then reads it over the socket, and selecting that node builds the rows. Edits go in through
 * the rows and are checked on the port's settings, on the row texts and, after programming, on
 * what the simulated node holds. Exchanges advance when the test ticks the node and lets both ends
 * process their messages, so each started exchange has to be run until it is idle before its
 * result is looked at.
 */
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kSimA = 0x7F000002; // 127.0.0.2
constexpr uint32_t kSimB = 0x7F000003; // 127.0.0.3

// Nodes with two output ports, read from simulated nodes on loopback and
// shown in a property grid; the test drives the main timer.
struct OutputPortGrid : poNodeSocketFixture, luGridTestFrame
{
    OutputPortGrid() : luGridTestFrame("Output ports", wxSize(500, 740))
    {
        // The second node and the socket both take the port the first node reports, so the first
        // must exist before either. The two simulated nodes then differ by address alone.
        m_SimA.reset(new luSimNode(kSimA, 0, 0));
        m_SimB.reset(new luSimNode(kSimB, m_SimA->Port(), 0));
        OpenSocket(m_SimA->Port());
    }
    ~OutputPortGrid() override
    {
        // The nodes go before the grid and the undo controller they name.
        luProcessPendingEvents();
        m_Pool.Clear(true, true, false);
    }

    // The configuration the node holds after an output port of that string
    // programmed it (the node decodes the message as it would the
    // program's).
    static luSimNode::PortConfig Config(int index, const wxString& config, int generation, int hold = 0)
    {
        poOutputPortProperty port;
        port.Init(nullptr, "Output", wxPG_LABEL, generation, 0, true);
        port.SetConfigString(config);
        // The string has no place for the hold value, so it is set on the port directly before the
        // message is written.
        port.m_Output.m_Hold = hold;
        uint8_t message[kReceiveBufferSize] = {};
        const int length = port.WritePortConfig(index, message);
        luSimNode::PortConfig held;
        // A value-returning function cannot use ASSERT_TRUE, so a failed decode is recorded and
        // the test goes on with whatever was decoded.
        EXPECT_TRUE(held.Decode(message, static_cast<size_t>(length)));
        return held;
    }

    // A node of the show read from the simulated node, whose two outputs
    // hold these strings.
    poVRKNode* ReadNode(luSimNode& sim, int generation, const wxString& first, const wxString& name = "Node",
                        int hold = 0)
    {
        // The simulated node gets its content before the show's node asks for it. The second
        // output is "-", so only the first port varies between tests. A second call on the same
        // simulated node overwrites what the previous one left there.
        sim.m_Generation = generation;
        sim.m_Rdm = true;
        sim.m_Name = name.ToStdString();
        sim.m_Ports.resize(2);
        sim.m_Ports[0].m_Config = Config(0, first, generation, hold);
        sim.m_Ports[1].m_Config = Config(1, "-", generation);
        poVRKNode* node = new poVRKNode;
        node->SetName(name);
        node->SetGeneration(generation);
        node->SetIpAddress(sim.Address());
        node->AddPort("Output 1", poPORT_KIND_OUTPUT);
        node->AddPort("Output 2", poPORT_KIND_OUTPUT);
        node->RecordSender(sim.Address(), name, 0, 0);
        node->SetUndoController(&undo);
        node->SetPropertyGrid(grid);
        m_Pool.Add(node, true);
        node->SetStatus(poITEM_STATUS_ONLINE);
        // This only starts the exchange; the answers arrive while RunUntilIdle steps both ends.
        node->ReadConfiguration();
        RunUntilIdle(node);
        // The generation was already set by hand above, so this checks that the reading did not
        // change it.
        EXPECT_EQ(generation, node->GetGeneration());
        return node;
    }

    // Steps the exchange in ticks of 50 ms without waiting in real time. In each step the node may
    // send, the simulated nodes then answer and the socket takes in the answers, so this order
    // lets a request and its reply pass in one step. Run(100, node) makes two steps; a length that
    // is no multiple of 50 is rounded up.
    void Run(int milliseconds, poVRKNode* node)
    {
        for (int t = 0; t < milliseconds; t += 50)
        {
            node->OnTick(50);
            m_SimA->Process();
            m_SimB->Process();
            m_Socket.ProcessWaiting();
        }
    }
    // Gives up after 100 steps (5000 ms of ticks) without reporting it, so the caller's own
    // expectations have to show that the exchange finished.
    void RunUntilIdle(poVRKNode* node)
    {
        for (int t = 0; t < 5000 && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
            Run(50, node);
    }

    // Adds the nodes to the selection and waits until the grid has been rebuilt, because the rows
    // looked up afterwards belong to the new selection. Nodes selected earlier are not deselected
    // here.
    void Select(std::initializer_list<poVRKNode*> nodes)
    {
        for (poVRKNode* node : nodes)
            node->SetSelected(true, false, 0);
        EXPECT_TRUE(WaitForRebuild());
    }
    // Builds the full property name of a row: "" gives "PortOutput 1", the port row itself, and
    // "Rate" gives "PortOutput 1.Rate".
    static wxString Name(const wxString& child)
    {
        return "PortOutput 1" + (child.empty() ? wxString() : "." + child);
    }
    wxPGProperty* Row(const wxString& child) { return ExpectRow(Name(child)); }
    wxString Text(const wxString& child) { return RowText(Name(child)); }
    wxString Shown() { return ShownChildren(Name("")); }
    void Edit(const wxString& child, const wxVariant& value) { EditRow(Name(child), value); }
    // ReadNode adds two outputs and no other port, so port 0 is an output port and the cast holds.
    static poOutputPortProperty* Port(poVRKNode* node)
    {
        return dynamic_cast<poOutputPortProperty*>(node->GetPort(0));
    }

    std::unique_ptr<luSimNode> m_SimA;
    std::unique_ptr<luSimNode> m_SimB;
    luScriptedPrompt prompt;
};

// Joins the labels with commas and no blanks, so one comparison covers which choices there are and
// their order.
wxString Labels(const wxPGChoices& choices)
{
    wxString labels;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        labels += (i ? "," : "") + choices.GetLabel(i);
    return labels;
}
} // namespace

TEST_F(OutputPortGrid, EachModeAndGenerationShowsItsRowsAndModes)
{
    struct Generation
    {
        int generation;
        const char* modes;
    };
    // Dual Custom is offered by the first generation alone, and LTP is gone in the third.
    const Generation kGenerations[] = {
        {1, "Disabled,Out Zero,Single,Priority,HTP,LTP,Dual Custom,Softpatch"},
        {2, "Disabled,Out Zero,Single,Priority,HTP,LTP,Softpatch"},
        {3, "Disabled,Out Zero,Single,Priority,HTP,Softpatch"},
    };
    struct Case
    {
        int generation;
        int mode;
        const char* shown;
    };
    // Disabled leaves just the mode and the alias. Resend, Hold and RDM Mode come with the second
    // generation, and a Tertiary source with the third, in the modes that combine sources. The
    // table is a selection: Priority and HTP of the second generation, for example, are not
    // listed.
    const Case kCases[] = {
        {1, poOUTPUT_DISABLED, "Output Mode,Alias"},
        {1, poOUTPUT_OUT_ZERO, "Output Mode,Rate,Alias"},
        {1, poOUTPUT_SINGLE, "Output Mode,Primary,Rate,Alias"},
        {1, poOUTPUT_PRIORITY, "Output Mode,Primary,Secondary,Rate,Alias"},
        {1, poOUTPUT_HTP, "Output Mode,Primary,Secondary,Rate,Alias"},
        {1, poOUTPUT_LTP, "Output Mode,Primary,Secondary,Rate,Alias"},
        {1, poOUTPUT_DUAL_CUSTOM, "Output Mode,Primary,Secondary,Dual Custom,Rate,Alias"},
        {1, poOUTPUT_SOFTPATCH, "Output Mode,Primary,Secondary,Softpatch,Rate,Alias"},
        {2, poOUTPUT_DISABLED, "Output Mode,Alias"},
        {2, poOUTPUT_OUT_ZERO, "Output Mode,Rate,Resend,Hold,RDM Mode,Alias"},
        {2, poOUTPUT_SINGLE, "Output Mode,Primary,Rate,Resend,Hold,RDM Mode,Alias"},
        {2, poOUTPUT_LTP, "Output Mode,Primary,Secondary,Rate,Resend,Hold,RDM Mode,Alias"},
        {2, poOUTPUT_SOFTPATCH, "Output Mode,Primary,Secondary,Softpatch,Rate,Resend,Hold,RDM Mode,Alias"},
        {3, poOUTPUT_DISABLED, "Output Mode,Alias"},
        {3, poOUTPUT_OUT_ZERO, "Output Mode,Rate,Resend,Hold,RDM Mode,Alias"},
        {3, poOUTPUT_SINGLE, "Output Mode,Primary,Rate,Resend,Hold,RDM Mode,Alias"},
        {3, poOUTPUT_PRIORITY, "Output Mode,Primary,Secondary,Tertiary,Rate,Resend,Hold,RDM Mode,Alias"},
        {3, poOUTPUT_SOFTPATCH,
         "Output Mode,Primary,Secondary,Tertiary,Softpatch,Rate,Resend,Hold,RDM Mode,Alias"},
    };
    for (const Generation& g : kGenerations)
    {
        poVRKNode* node = ReadNode(*m_SimA, g.generation, "s,s1", "Gen");
        Select({node});
        EXPECT_EQ(g.modes, Labels(Row("Output Mode")->GetChoices())) << g.generation;
        for (const Case& c : kCases)
        {
            if (c.generation != g.generation)
                continue;
            // The row takes the value of the mode itself, not its position in the list. The
            // positions shift between generations: Softpatch is the eighth choice in the first,
            // the seventh in the second and the sixth in the third.
            Edit("Output Mode", wxVariant(long{c.mode}));
            EXPECT_EQ(c.mode, Port(node)->m_Output.m_OutputMode);
            EXPECT_EQ(c.shown, Shown()) << g.generation << " mode " << c.mode;
            // The port row always shows the summary, "Disabled" included.
            EXPECT_EQ(Port(node)->GetSummaryString(), Text("")) << g.generation << " mode " << c.mode;
            if (c.mode == poOUTPUT_DISABLED)
            {
                // The comparison above would also pass if both texts were wrong in the same way,
                // so the literal text is checked too.
                EXPECT_EQ("Disabled", Text(""));
            }
        }
        // The node leaves the selection and the pool before the next generation is read; otherwise
        // the next grid would show two nodes and blank the rows in which they differ.
        node->SetSelected(false, false, 0);
        m_Pool.Remove(node, true, true, true);
        luProcessPendingEvents();
    }
}

TEST_F(OutputPortGrid, AStringTypedIntoThePortRowSetsModeAndCreatesTheUniverses)
{
    poVRKNode* node = ReadNode(*m_SimA, 1, "s,s9");
    Select({node});
    // The node was read with "s9", so universe 1 must not exist yet. Without this check, finding
    // it after the edit would prove nothing about the edit.
    EXPECT_EQ(nullptr, FindUniverse(1, poUNIVERSE_TYPE_SACN));
    Edit("", wxVariant(wxString("p, s1, s2")));
    EXPECT_EQ(poOUTPUT_PRIORITY, Port(node)->m_Output.m_OutputMode);
    EXPECT_TRUE(Port(node)->m_Output.m_PrimaryUniverse.Is(1, poUNIVERSE_TYPE_SACN));
    EXPECT_TRUE(Port(node)->m_Output.m_SecondaryUniverse.Is(2, poUNIVERSE_TYPE_SACN));
    EXPECT_NE(nullptr, FindUniverse(1, poUNIVERSE_TYPE_SACN));
    EXPECT_NE(nullptr, FindUniverse(2, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ("Output Mode,Primary,Secondary,Rate,Alias", Shown());
    EXPECT_EQ(Port(node)->GetSummaryString(), Text(""));
    // Pins the form of the summary, which the comparison with GetSummaryString cannot do on its
    // own.
    EXPECT_TRUE(Text("").StartsWith("Priority | ")) << Text("");
    EXPECT_EQ(0u, prompt.CountKind("message"));

    // The button rows: the "Dual Custom" text is no setting, the
    // "Softpatch" text names the softpatch.
    Edit("", wxVariant(wxString("sp,s1,s2")));
    Edit("Softpatch", wxVariant(wxString("Front truss")));
    EXPECT_EQ("Front truss", Port(node)->m_Output.m_SoftpatchName);
}

TEST_F(OutputPortGrid, ArtNetAboveTwoHundredFiftyFiveIsRefusedWhereItIsTyped)
{
    const bool savedHex = g_ArtNetHex;
    g_ArtNetHex = false;
    poVRKNode* node = ReadNode(*m_SimA, 2, "p,s1,s2");
    Select({node});
    // Both texts are taken before the first edit and compared after each refused one.
    const wxString summary = Text("");
    const wxString secondary = Text("Secondary");
    struct Case
    {
        const char* row;
        const char* text;
    };
    // "a257" is Art-Net 256 with decimal Art-Net numbers.
    const Case kCases[] = {
        {"Secondary", "a257"},
        {"", "h,s3,a257"},
        {"", "h,a257,s3"},
        {"", "a257"},
    };
    for (const Case& c : kCases)
    {
        // Clearing the earlier questions lets each case expect exactly one message.
        prompt.ClearQuestions();
        Edit(c.row, wxVariant(wxString(c.text)));
        ASSERT_EQ(1u, prompt.CountKind("message")) << c.text;
        // The message has to quote the number as it was typed, 257, and not the Art-Net number 256
        // it stands for.
        EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.Contains("257")) << prompt.GetQuestions()[0].m_Message;
        // A refusal covers the whole string: "h,s3,a257" begins with a valid mode, yet the port
        // stays on Priority.
        EXPECT_EQ(poOUTPUT_PRIORITY, Port(node)->m_Output.m_OutputMode) << c.text;
        EXPECT_TRUE(Port(node)->m_Output.m_PrimaryUniverse.Is(0, poUNIVERSE_TYPE_SACN) ||
                    Port(node)->m_Output.m_PrimaryUniverse.Is(1, poUNIVERSE_TYPE_SACN))
            << c.text;
        EXPECT_TRUE(Port(node)->m_Output.m_SecondaryUniverse.Is(2, poUNIVERSE_TYPE_SACN)) << c.text;
        EXPECT_EQ(summary, Text("")) << c.text;
        EXPECT_EQ(secondary, Text("Secondary")) << c.text;
        // sACN 3 is named in two of the strings, before and after the refused universe, and
        // neither order may leave it behind in the show.
        EXPECT_EQ(nullptr, FindUniverse(3, poUNIVERSE_TYPE_SACN)) << c.text;
    }
    // A string without universes reports no old reason.
    prompt.ClearQuestions();
    Edit("", wxVariant(wxString("z")));
    EXPECT_EQ(poOUTPUT_OUT_ZERO, Port(node)->m_Output.m_OutputMode);
    EXPECT_EQ(0u, prompt.CountKind("message"));
    g_ArtNetHex = savedHex;
}

TEST_F(OutputPortGrid, TwoNodesDifferingOnlyInHoldBlankThatRowAndThePortRow)
{
    poVRKNode* a = ReadNode(*m_SimA, 2, "h,s1,s2", "A", 0);
    poVRKNode* b = ReadNode(*m_SimB, 2, "h,s1,s2", "B", 30);
    // Makes sure the hold value came through the message and the reading; if both nodes held 0,
    // the blank rows below could not be expected.
    ASSERT_EQ(30, Port(b)->m_Output.m_Hold);
    Select({a, b});
    EXPECT_EQ("<blank>", Text("Hold"));
    // The port row sums up the whole port, so one differing child blanks it, while the children
    // with equal values keep their text.
    EXPECT_EQ("<blank>", Text(""));
    EXPECT_EQ("HTP", Text("Output Mode"));
    EXPECT_NE("<blank>", Text("Primary"));
    EXPECT_NE("<blank>", Text("Secondary"));
    EXPECT_NE("<blank>", Text("Rate"));
    EXPECT_NE("<blank>", Text("Resend"));
}

TEST_F(OutputPortGrid, AnEditIsProgrammedByUpdateNetworkItemsAndVerifiesEqual)
{
    for (int generation : {1, 2, 3})
    {
        poVRKNode* node = ReadNode(*m_SimA, generation, "s,s1", "Edited");
        // A node that was just read matches what the simulated node holds, so the flag seen after
        // the edits comes from the edits.
        EXPECT_FALSE(node->HasUnsentChanges());
        Select({node});
        Edit("", wxVariant(wxString("h,s4,s5")));
        Edit("Rate", wxVariant(long{30}));
        EXPECT_TRUE(node->HasUnsentChanges());
        m_SimA->m_Password = "pw";
        // Starts the programming; the messages pass in the run that follows, and the unsent flag
        // is expected to be clear only after it.
        poVRKNode::UpdateNetworkItems(&m_Pool);
        RunUntilIdle(node);
        EXPECT_FALSE(node->HasUnsentChanges()) << generation;
        // "h,s4,s5" at rate 30: HTP (code 3) from sACN 4 and 5.
        const luSimNode::PortConfig& held = m_SimA->m_Ports[0].m_Config;
        EXPECT_EQ(2, held.m_Type) << generation;
        EXPECT_EQ(3, held.m_OutputMode) << generation;
        EXPECT_EQ(luSimNode::Sacn(4), held.m_Primary) << generation;
        EXPECT_EQ(luSimNode::Sacn(5), held.m_Secondary) << generation;
        EXPECT_EQ(30, held.m_Rate) << generation;
        node->VerifyConfiguration();
        RunUntilIdle(node);
        // Two more ticks after the exchange has ended, so that a mismatch reported a little later
        // is caught as well.
        Run(100, node);
        EXPECT_FALSE(node->IsMismatchPending()) << generation;
        node->SetSelected(false, false, 0);
        m_Pool.Remove(node, true, true, true);
        luProcessPendingEvents();
    }
}

TEST_F(OutputPortGrid, ScreenshotOfAnExpandedOutputPort)
{
    // The universe needs its name before ReadNode runs, because Config looks "Stage" up while it
    // reads the string.
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poVRKNode* node = ReadNode(*m_SimA, 3, "p,Stage,s2,s3");
    Select({node});
    grid->Expand(Row(""));
    luProcessPendingEvents();
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "output_port_rows.png";
    ASSERT_TRUE(luSaveWindowScreenshot(frame, path));
    // An empty window would be painted in very few colours, so more than three shows that rows
    // were really drawn.
    EXPECT_GT(luCountColours(luGrabWindow(frame)), 3u);
}
