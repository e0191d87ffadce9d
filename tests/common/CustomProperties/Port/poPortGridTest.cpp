/*
 * Drives the port rows of a property grid the way a user would, and checks the shown rows and
 * texts against the port objects and the universes' lists of patched nodes. A test adds nodes to
 * the pool, selects them, waits for the grid to rebuild, and then edits rows by name. The nodes
 * share one undo controller, so its count tells how many steps the edits made. Universes that a
 * test names by their label are created before the row that uses them is edited.
 */
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <wx/filename.h>

namespace
{
struct PortGrid : poNetworkItemFixture, luGridTestFrame
{
    PortGrid() : luGridTestFrame("Ports", wxSize(500, 740)) {}
    ~PortGrid() override
    {
        // The nodes go before the undo controller they name.
        m_Pool.Clear(true, true, false);
    }

    // The new node goes to the pool, which the destructor clears, so a test keeps the pointer but
    // must not delete it. Both ports exist before the node is selected, which gives the grid the
    // rows "PortPort 1" and "PortPort 2".
    poVRKNode* AddNode(const wxString& name, int generation)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName(name);
        node->SetGeneration(generation);
        node->AddPort("Port 1");
        node->AddPort("Port 2");
        node->SetUndoController(&undo);
        node->SetPropertyGrid(grid);
        m_Pool.Add(node, true);
        return node;
    }

    // Only adds to the selection. A test that wants a different set, or fresh rows for the same
    // node, must deselect first.
    void Select(std::initializer_list<poVRKNode*> nodes)
    {
        for (poVRKNode* node : nodes)
            node->SetSelected(true, false, 0);
        EXPECT_TRUE(WaitForRebuild());
    }
    // An empty child names the port row itself, "PortPort 1"; "Type" gives "PortPort 1.Type".
    static wxString Name(const wxString& child)
    {
        return "PortPort 1" + (child.empty() ? wxString() : "." + child);
    }
    wxPGProperty* Row(const wxString& child) { return ExpectRow(Name(child)); }
    wxString Text(const wxString& child) { return RowText(Name(child)); }
    // The child rows shown, in order.
    wxString Shown() { return ShownChildren(Name("")); }
    // An edit as the user makes it.
    void Edit(const wxString& child, const wxVariant& value) { EditRow(Name(child), value); }
    // The index counts from 0, so 0 is "Port 1". The result is null if that port is of another
    // class.
    poBidirectionalPortProperty* Port(poVRKNode* node, int index = 0)
    {
        return dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(index));
    }
    // Looks at sACN universes only. A universe that does not exist gives false just like one
    // without the node, so a false result after an undo does not tell whether the universe itself
    // is gone.
    bool InUniverse(poVRKNode* node, int number) const
    {
        for (size_t i = 0; i < m_UniverseList.GetCount(); ++i)
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(m_UniverseList.GetList().Item(i));
            if (universe && static_cast<int>(universe->GetUniverseId()) == number &&
                universe->GetUniverseType() == poUNIVERSE_TYPE_SACN)
                return universe->GetPatchedFixtures()->Contains(node);
        }
        return false;
    }

    // Counts the messages raised during a test, which is how a refused edit is noticed.
    luScriptedPrompt prompt;
};
} // namespace

TEST_F(PortGrid, EditsOfOneNodeShowTheirRowsAndUndoRedoThem)
{
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poVRKNode* node = AddNode("A", 3);
    Select({node});
    EXPECT_EQ("Type,Alias", Shown());
    // Choice rows take the enumerator's number as a long; the universe rows below are edited by
    // text instead.
    Edit("Type", wxVariant(long{poPORT_TYPE_OUTPUT}));
    EXPECT_EQ("Type,Output Mode,Alias", Shown());
    // The third generation offers neither LTP nor Dual Custom.
    const wxPGChoices& modes = Row("Output Mode")->GetChoices();
    EXPECT_EQ(wxNOT_FOUND, modes.Index(poOUTPUT_LTP));
    EXPECT_EQ(wxNOT_FOUND, modes.Index(poOUTPUT_DUAL_CUSTOM));
    EXPECT_NE(wxNOT_FOUND, modes.Index(poOUTPUT_HTP));
    Edit("Output Mode", wxVariant(long{poOUTPUT_HTP}));
    EXPECT_TRUE(Shown().Contains("Primary,Secondary,Tertiary")) << Shown();
    Edit("Primary", wxVariant(wxString("Stage (40 sACN)")));
    EXPECT_EQ("Stage (40 sACN)", Text("Primary"));
    EXPECT_TRUE(InUniverse(node, 40));
    // A universe typed by its designation is created and chosen.
    Edit("Secondary", wxVariant(wxString("s7")));
    EXPECT_TRUE(Port(node)->m_Output.m_SecondaryUniverse.Is(7, poUNIVERSE_TYPE_SACN));
    EXPECT_TRUE(InUniverse(node, 7));
    // Type, mode, primary and secondary make four steps. Creating sACN 7 along with the secondary
    // edit adds none of its own.
    EXPECT_EQ(4u, undo.GetUndoCount());

    undo.Undo(); // the secondary
    // A number of -1 means that no universe is set.
    EXPECT_EQ(-1, Port(node)->m_Output.m_SecondaryUniverse.m_Number);
    EXPECT_FALSE(InUniverse(node, 7));
    EXPECT_TRUE(InUniverse(node, 40));
    undo.Undo(); // the primary
    EXPECT_FALSE(InUniverse(node, 40));
    // Redo runs in the opposite order to undo: the primary comes back first, then the secondary.
    undo.Redo();
    undo.Redo();
    EXPECT_TRUE(InUniverse(node, 40));
    EXPECT_TRUE(InUniverse(node, 7));
    EXPECT_TRUE(node->HasUnsentChanges());
}

TEST_F(PortGrid, AStringTypedIntoThePortRowSetsItsChildren)
{
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poVRKNode* node = AddNode("A", 2);
    Select({node});
    // The string reads as type, mode and universe: an input in Backup mode on the universe named
    // "Stage".
    Edit("", wxVariant(wxString("i,b,Stage")));
    EXPECT_EQ(poPORT_TYPE_INPUT, Port(node)->m_Type);
    EXPECT_EQ("Type,Input Mode,Universe,Priority,Alias", Shown());
    EXPECT_EQ("Stage (40 sACN)", Text("Universe"));
    EXPECT_TRUE(InUniverse(node, 40));
    Edit("", wxVariant(wxString("v, 7")));
    EXPECT_EQ("Type,Area ID,Alias", Shown());
    EXPECT_EQ(7, Port(node)->m_GroupId);
    // The whole string was one step, so a single undo brings back the input type.
    undo.Undo();
    EXPECT_EQ(poPORT_TYPE_INPUT, Port(node)->m_Type);
    Edit("Alias", wxVariant(wxString("Desk")));
    // The alias changes only the label; the row is still found under its old name.
    EXPECT_EQ("Port 1 (Desk)", Row("")->GetLabel());
}

TEST_F(PortGrid, SeveralSelectedPortsShowWhatTheyShareAndTakeOneEdit)
{
    poVRKNode* a = AddNode("A", 2);
    poVRKNode* b = AddNode("B", 2);
    // Set directly on the ports, these strings leave no undo steps, which the count of one further
    // down relies on.
    Port(a)->SetConfigString("i,n,s1");
    Port(b)->SetConfigString("o,s,s1");
    Select({a, b});
    // An input and an output: the type and the port row are blank, the
    // rest hidden.
    EXPECT_EQ("<blank>", Text("Type"));
    EXPECT_EQ("<blank>", Text(""));
    EXPECT_EQ("Type", Shown());
    // Without this the two nodes would stay selected, and the next selection would have nothing to
    // rebuild for.
    a->SetSelected(false, false, 0);
    b->SetSelected(false, false, 0);

    Port(a)->SetConfigString("o,p,s1,s2");
    Select({a, b});
    // Two outputs in different modes: the mode row stays, blank.
    EXPECT_EQ("<blank>", Text("Output Mode"));
    EXPECT_TRUE(Shown().StartsWith("Type,Output Mode")) << Shown();
    EXPECT_FALSE(Shown().Contains("Primary")) << Shown();
    Edit("", wxVariant(wxString("o,s,s9")));
    for (poVRKNode* node : {a, b})
    {
        EXPECT_EQ(poOUTPUT_SINGLE, Port(node)->m_Output.m_OutputMode);
        EXPECT_TRUE(Port(node)->m_Output.m_PrimaryUniverse.Is(9, poUNIVERSE_TYPE_SACN));
        EXPECT_TRUE(InUniverse(node, 9)) << node->GetName();
    }
    // Stops here if the edit made one step per node, because the single undo below has to restore
    // both.
    ASSERT_EQ(1u, undo.GetUndoCount());
    undo.Undo();
    EXPECT_EQ(poOUTPUT_PRIORITY, Port(a)->m_Output.m_OutputMode);
    EXPECT_EQ(poOUTPUT_SINGLE, Port(b)->m_Output.m_OutputMode);
    EXPECT_TRUE(Port(b)->m_Output.m_PrimaryUniverse.Is(1, poUNIVERSE_TYPE_SACN));
    EXPECT_FALSE(InUniverse(a, 9));
    EXPECT_FALSE(InUniverse(b, 9));
}

TEST_F(PortGrid, SamePortsOnDifferentUniversesBlankOnlyTheUniverseRow)
{
    poVRKNode* a = AddNode("A", 2);
    poVRKNode* b = AddNode("B", 2);
    // The ports agree on mode and primary and differ only in the secondary. The port row sums up
    // the whole configuration, so it goes blank as well.
    Port(a)->SetConfigString("o,h,s1,s2");
    Port(b)->SetConfigString("o,h,s1,s3");
    Select({a, b});
    EXPECT_EQ("HTP", Text("Output Mode"));
    EXPECT_NE("<blank>", Text("Primary"));
    EXPECT_EQ("<blank>", Text("Secondary"));
    EXPECT_EQ("<blank>", Text(""));
}

TEST_F(PortGrid, UniverseRowsOfferTheShowsUniverses)
{
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    FindOrCreateUniverse(0, poUNIVERSE_TYPE_ARTNET)->SetName("Desk");
    FindOrCreateUniverse(3, poUNIVERSE_TYPE_BREVANT)->SetName("Wall");
    poVRKNode* node = AddNode("A", 2);
    Port(node)->SetConfigString("o,s,Desk");
    for (bool hex : {false, true})
    {
        const bool saved = g_ArtNetHex;
        g_ArtNetHex = hex;
        // The labels are made when the rows are built, so the node is selected anew after the flag
        // changes.
        node->SetSelected(false, false, 0);
        Select({node});
        const wxPGChoices& choices = Row("Primary")->GetChoices();
        ASSERT_EQ(4u, choices.GetCount());
        EXPECT_EQ("- None", choices.GetLabel(0));
        EXPECT_EQ(-1, choices.GetValue(0));
        EXPECT_EQ("Stage (40 sACN)", choices.GetLabel(1));
        // A choice value is a base for the type plus the plain number: 768 for sACN, 512 for
        // Art-Net, 256 for Brevant. This is not the message's universe code, where Brevant 3 is
        // 256 + 2.
        EXPECT_EQ(40 + 768, choices.GetValue(1));
        // Art-Net 0 shows as 1 in decimal but as 00 in hexadecimal.
        EXPECT_EQ(hex ? "Desk (00 Art-Net)" : "Desk (1 Art-Net)", choices.GetLabel(2));
        EXPECT_EQ(512, choices.GetValue(2));
        EXPECT_EQ("Wall (3 Brevant)", choices.GetLabel(3));
        EXPECT_EQ(3 + 256, choices.GetValue(3));
        EXPECT_EQ(choices.GetLabel(2), Text("Primary"));
        g_ArtNetHex = saved;
    }
    // Choosing another universe moves the node; "- None" only removes it.
    Edit("Primary", wxVariant(wxString("Wall (3 Brevant)")));
    EXPECT_TRUE(Port(node)->m_Output.m_PrimaryUniverse.Is(3, poUNIVERSE_TYPE_BREVANT));
    Edit("Primary", wxVariant(wxString("- None")));
    EXPECT_FALSE(Port(node)->m_Output.m_PrimaryUniverse.IsSet());
    EXPECT_EQ("- None", Text("Primary"));
    // An Art-Net universe the node cannot carry is refused with a reason.
    Edit("Primary", wxVariant(wxString("a12C")));
    EXPECT_FALSE(Port(node)->m_Output.m_PrimaryUniverse.IsSet());
    EXPECT_EQ(1u, prompt.CountKind("message"));
}

TEST_F(PortGrid, ScreenshotOfANodesPortRows)
{
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poVRKNode* node = AddNode("A", 3);
    Port(node, 0)->SetConfigString("o,h,Stage,s2,s3");
    Port(node, 1)->SetConfigString("i,b,s5");
    Select({node});
    // Port rows show their children only when expanded, so both are opened and the pending events
    // handled before the picture is taken.
    grid->Expand(Row(""));
    grid->Expand(grid->GetPropertyByName("PortPort 2"));
    luProcessPendingEvents();
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "node_port_rows.png";
    ASSERT_TRUE(luSaveWindowScreenshot(frame, path));
    // More than three colours shows that the window was really painted and is not a blank area.
    EXPECT_GT(luCountColours(luGrabWindow(frame)), 3u);
}
