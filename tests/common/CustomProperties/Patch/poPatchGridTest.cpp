/*
 * Edits patch rows in a property grid as a user would and checks that the rows, the parts behind
 * them and the universe registrations agree. A test adds fixtures tied to the grid and the undo
 * controller, patches them, selects them and waits for the grid to rebuild before it reads or
 * edits rows. Rows are addressed by a path below the patch row, such as "Intensity 2.Port".
 * Covered are switching modes, refused texts, universe choices and several fixtures shown at once.
 */
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/common/CustomProperties/Patch/poPatchTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
// Bases are destroyed in reverse order, so luGridTestFrame goes while poPatchFixture still exists.
// The destructor therefore empties the pool itself, before either base is taken down.
struct PatchGrid : poPatchFixture, luGridTestFrame
{
    PatchGrid() : luGridTestFrame("Patch", wxSize(500, 740)) {}
    ~PatchGrid() override
    {
        // The fixtures go before the undo controller they name.
        ClearPool();
    }

    // Passes the grid to the fixture and sets the undo controller, so that edits in the rows can
    // be undone. Tests with several fixtures give each its own id.
    poStandInFixture* Add(const wxString& names, const std::vector<int>& footprints, unsigned id = 1)
    {
        poStandInFixture* fixture = AddFixture(names, footprints, id, grid);
        fixture->SetUndoController(&undo);
        return fixture;
    }
    // Adds to the selection and deselects nothing, so a second call widens what the grid shows.
    // The rows may be looked up only after the rebuild has been waited for.
    void Select(std::initializer_list<poStandInFixture*> fixtures)
    {
        for (poStandInFixture* fixture : fixtures)
            fixture->SetSelected(true, false, 0);
        EXPECT_TRUE(WaitForRebuild());
    }
    // An empty path names the patch row itself; "Cell.Address" becomes
    // "Patch_InformationPatch.Cell.Address".
    static wxString Name(const wxString& path)
    {
        return "Patch_InformationPatch" + (path.empty() ? wxString() : "." + path);
    }
    wxPGProperty* Row(const wxString& path) { return ExpectRow(Name(path)); }
    wxString Text(const wxString& path) { return RowText(Name(path)); }
    // The detail rows shown under a part row, in order.
    wxString Shown(const wxString& part) { return ShownChildren(Name(part)); }
    // An edit as the user makes it.
    void Edit(const wxString& path, const wxVariant& value) { EditRow(Name(path), value); }

    // Collects the messages a refused text raises, so that a test can count and read them.
    luScriptedPrompt prompt;
};
} // namespace

TEST_F(PatchGrid, TypingIntoPartRowsShowsTheRowsOfTheMode)
{
    poStandInFixture* fixture = Add("Intensity,Intensity", {16, 16});
    Select({fixture});
    // The second part of the name has a numbered row.
    EXPECT_EQ("Patch Mode", Shown("Intensity"));
    EXPECT_EQ("Patch Mode", Shown("Intensity 2"));
    EXPECT_EQ("Unpatched", Text("Intensity 2"));

    // Typing a universe and an address switches the part to universe mode, which brings up the
    // Universe and Address rows.
    Edit("Intensity 2", wxVariant(wxString("1.5")));
    EXPECT_EQ("Patch Mode,Universe,Address", Shown("Intensity 2"));
    // The row typed into shows the text as typed; when the patch row sets the part further down,
    // it shows the value text, such as "2 sACN.1".
    EXPECT_EQ("1.5", Text("Intensity 2"));
    EXPECT_EQ("5", Text("Intensity 2.Address"));
    EXPECT_EQ(5, fixture->GetPatch()->GetPartAddress(1));
    EXPECT_EQ(-1, fixture->GetPatch()->GetPartAddress(0));
    EXPECT_EQ("0:1", Registrations(fixture));

    // Patch to Node: the node rows with their old values; the fixture
    // leaves the universe the part is no longer patched to.
    Edit("Intensity 2.Patch Mode", wxVariant(long{poPATCH_NODE}));
    EXPECT_EQ("Patch Mode,Node ID,Port,Address", Shown("Intensity 2"));
    EXPECT_EQ("", Registrations(fixture));
    // The address 5 outlives the change of mode, while node and port were never set and show as
    // "-".
    EXPECT_EQ("Node Id - Port -.5", Text("Intensity 2"));
    Edit("Intensity 2.Node ID", wxVariant(wxString("12")));
    // The choice carries the port number counted from 0, so 2 is shown as C.
    Edit("Intensity 2.Port", wxVariant(long{2}));
    EXPECT_EQ("Node Id 12 Port C.5", fixture->GetPatch()->GetPartItem(1)->GetValueAsString());

    // A refused address: the row keeps the text, the part has no address.
    Edit("Intensity 2.Address", wxVariant(wxString("600")));
    // 600 is outside 1 to 512 and leaves the old 5 in place, unlike "7/x" below, which costs the
    // part its address.
    EXPECT_EQ(5, fixture->GetPatch()->GetPartAddress(1));
    Edit("Intensity 2.Address", wxVariant(wxString("7/x")));
    EXPECT_EQ(-1, fixture->GetPatch()->GetPartAddress(1));
    EXPECT_EQ("7/x", Text("Intensity 2.Address"));

    // The patch row patches the parts in order.
    Edit("", wxVariant(wxString("1.1, 2.1")));
    EXPECT_EQ("1 sACN.1", Text("Intensity"));
    EXPECT_EQ("2 sACN.1", Text("Intensity 2"));
    EXPECT_EQ("Patch Mode,Universe,Address", Shown("Intensity 2"));
    EXPECT_EQ("0:1 0:2", Registrations(fixture));

    // Undo in the grid's steps brings back the patch and the registrations.
    undo.Undo();
    EXPECT_EQ("", Registrations(fixture));
    // One step takes back the edit of the patch row for both parts. That returns to the state
    // after "7/x": the first part unpatched, the second on node 12 without an address and so on no
    // universe.
    EXPECT_EQ("Unpatched | Node Id 12 Port C.-", fixture->GetPatch()->GetValueAsString());
}

TEST_F(PatchGrid, ARefusedPatchTextMovesNothingAndSaysWhy)
{
    poStandInFixture* dimmer = Add("Dimmer", {1});
    // Both fixtures start out patched, so that a refused text which moved or cleared a part would
    // show.
    ASSERT_TRUE(dimmer->GetPatch()->SetPatchFromText("1.1", nullptr, nullptr));
    poStandInFixture* pair = Add("Left,Right", {1, 1}, 2);
    ASSERT_TRUE(pair->GetPatch()->SetPatchFromText("1.10, 1.20", nullptr, nullptr));
    struct Case
    {
        poStandInFixture* fixture;
        const char* row; // "" the patch row
        const char* text;
        // Only a piece of the message, looked for with Contains.
        const char* reason;
    };
    // The same text is tried in a part row and in the patch row: only the patch row puts the name
    // of the refusing part before the reason. The texts aim at universes 2 and 3, which nothing
    // else in this test creates, so their absence proves that a refusal makes no universe.
    const Case kCases[] = {
        {dimmer, "All", "2.600", "The address 600 is outside 1 to 512."},
        {dimmer, "", "2.600", "All: The address 600 is outside 1 to 512."},
        {dimmer, "All", "2.1.1.1", "at most three items"},
        {dimmer, "All", "Nowhere.5", "\"Nowhere\" names no universe."},
        {dimmer, "All", "3.x.1", "\"x\" is not a port"},
        // The first part would move before the second refuses.
        {pair, "", "3.5, 3.512x", "Right: \"512x\" is not an address."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString(c.row) + " " + c.text);
        const wxString before = c.fixture->GetPatch()->GetValueAsString();
        const wxString registered = Registrations(c.fixture);
        c.fixture->SetSelected(true, false, 0);
        ASSERT_TRUE(WaitForRebuild());
        // Drops the messages of earlier cases, so that the count below is 1 and the first question
        // belongs to this edit.
        prompt.ClearQuestions();
        Edit(c.row, wxVariant(wxString(c.text)));
        EXPECT_EQ(before, c.fixture->GetPatch()->GetValueAsString());
        EXPECT_EQ(registered, Registrations(c.fixture));
        EXPECT_EQ(nullptr, Universe(2)) << "no universe is made for a refused text";
        EXPECT_EQ(nullptr, Universe(3));
        // Stops the test here if there is no message, since the next line reads the first one.
        ASSERT_EQ(1u, prompt.CountKind("message"));
        const wxString message = prompt.GetQuestions()[0].m_Message;
        EXPECT_TRUE(message.StartsWith(wxString("The patch \"") + c.text + "\" was not applied")) << message;
        EXPECT_TRUE(message.Contains(c.reason)) << message;
        // The rows show what the patch holds.
        const poMultiPatchProperty* patch = c.fixture->GetPatch();
        // Unlike an address row, a part row or the patch row does not keep a refused text. The row
        // name is used because a repeated part name gets a numbered row.
        for (size_t part = 0; part < patch->GetPartCount(); ++part)
            EXPECT_EQ(patch->GetItems()[part]->GetValueAsString(), Text(patch->GetItems()[part]->GetRowName()));
        // Selection adds up, so this fixture has to go before the next case edits rows meant for
        // one fixture alone.
        c.fixture->SetSelected(false, false, 0);
    }
    EXPECT_EQ("1 sACN.1", dimmer->GetPatch()->GetValueAsString());
}

TEST_F(PatchGrid, UniverseChoicesNameEachUniverseOnce)
{
    // Art-Net counts from 0 and is shown in hexadecimal: 0 reads as 00, and 300 as 12C, since 256
    // + 2 * 16 + 12 = 300.
    FindOrCreateUniverse(0, poUNIVERSE_TYPE_ARTNET)->SetName("Desk");
    FindOrCreateUniverse(300, poUNIVERSE_TYPE_ARTNET)->SetName("Far");
    FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poStandInFixture* fixture = Add("Dimmer", {1});
    ASSERT_TRUE(fixture->GetPatch()->SetPatchFromText("a0.1", nullptr, nullptr));
    Select({fixture});
    EXPECT_EQ("Desk (00 Art-Net)", Text("All.Universe"));
    Edit("All.Universe", wxVariant(wxString("Far (12C Art-Net)")));
    EXPECT_EQ(300, fixture->GetPatch()->GetPartItem(0)->GetUniverse());
    EXPECT_EQ("Far (12C Art-Net)", Text("All.Universe"));
    // The choice changes the type along with the number, so the fixture leaves Art-Net universe
    // 300 and is registered on sACN universe 1.
    Edit("All.Universe", wxVariant(wxString("Stage (1 sACN)")));
    EXPECT_EQ("0:1", Registrations(fixture));
    // The mode stays: a universe chosen for a node part is remembered.
    Edit("All.Patch Mode", wxVariant(long{poPATCH_NODE}));
    Edit("All.Universe", wxVariant(wxString("Desk (00 Art-Net)")));
    EXPECT_EQ(poPATCH_NODE, fixture->GetPatch()->GetPartItem(0)->GetPatchMode());
    // The choice is stored in the part, but a part patched to a node registers its fixture
    // nowhere.
    EXPECT_EQ("", Registrations(fixture));
}

TEST_F(PatchGrid, FixturesOfDifferentModesShowAnEmptyPatchMode)
{
    poStandInFixture* first = Add("Dimmer", {1}, 1);
    poStandInFixture* second = Add("Dimmer", {1}, 2);
    poStandInFixture* third = Add("Dimmer", {1}, 3);
    ASSERT_TRUE(first->GetPatch()->SetPatchFromText("1.1", nullptr, nullptr));
    ASSERT_TRUE(second->GetPatch()->SetPatchFromText("3.A.1", nullptr, nullptr));
    ASSERT_TRUE(third->GetPatch()->SetPatchFromText("1.9", nullptr, nullptr));
    // One fixture is on a universe and the other on a node. Without a common mode there are no
    // detail rows to share, so only Patch Mode remains.
    Select({first, second});
    EXPECT_EQ("<blank>", Text("All.Patch Mode"));
    EXPECT_EQ("<blank>", Text("All"));
    EXPECT_EQ("Patch Mode", Shown("All"));
    // The selection is now the first and the third fixture, both on universe 1 at addresses 1 and
    // 9. Select waits for the rebuild after both changes.
    second->SetSelected(false, false, 0);
    Select({third});
    // The same mode: the rows that differ are blank.
    EXPECT_EQ("Patch to Universe", Text("All.Patch Mode"));
    EXPECT_EQ("<blank>", Text("All.Address"));
    EXPECT_EQ("Patch Mode,Universe,Address", Shown("All"));
}

// Several fixtures shown at once: each part is compared on its own, a row
// differing in one part blanks that part only, and a third fixture that
// differs further blanks more.
TEST_F(PatchGrid, EachPartOfSeveralFixturesIsComparedOnItsOwn)
{
    poStandInFixture* first = Add("Cell,Dimmer", {3, 1}, 1);
    poStandInFixture* second = Add("Cell,Dimmer", {3, 1}, 2);
    poStandInFixture* third = Add("Cell,Dimmer", {3, 1}, 3);
    // The first two differ only in the port of Dimmer, A against B. The third differs from them in
    // the address of Cell, 4 against 1, and in the node of Dimmer, 4 against 3.
    ASSERT_TRUE(first->GetPatch()->SetPatchFromText("1.1, 3.A.5", nullptr, nullptr));
    ASSERT_TRUE(second->GetPatch()->SetPatchFromText("1.1, 3.B.5", nullptr, nullptr));
    ASSERT_TRUE(third->GetPatch()->SetPatchFromText("1.4, 4.B.5", nullptr, nullptr));
    Select({first, second});
    EXPECT_EQ("1 sACN.1", Text("Cell"));
    EXPECT_EQ("1", Text("Cell.Address"));
    EXPECT_EQ("<blank>", Text("Dimmer"));
    EXPECT_EQ("<blank>", Text("Dimmer.Port"));
    EXPECT_NE("<blank>", Text("Dimmer.Node ID"));
    EXPECT_EQ("5", Text("Dimmer.Address"));

    // The first two stay selected, so three fixtures are compared. The universe of Cell and the
    // address of Dimmer are the same in all three and keep their text.
    Select({third});
    EXPECT_EQ("<blank>", Text("Cell"));
    EXPECT_EQ("<blank>", Text("Cell.Address"));
    EXPECT_NE("<blank>", Text("Cell.Universe"));
    EXPECT_EQ("<blank>", Text("Dimmer.Node ID"));
    EXPECT_EQ("5", Text("Dimmer.Address"));
}

TEST_F(PatchGrid, ScreenshotOfThePatchRows)
{
    FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    // The repeated Cell gives a numbered row, and the last part is patched to a node, so the
    // picture has both sets of detail rows.
    poStandInFixture* fixture = Add("Cell,Cell,Dimmer", {3, 3, 1});
    ASSERT_TRUE(fixture->GetPatch()->SetPatchFromText("1.1, 1.4, 5.B.1", nullptr, nullptr));
    Select({fixture});
    // Lets waiting events, painting among them, be handled before the window is grabbed.
    luProcessPendingEvents();
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "patch_rows.png";
    ASSERT_TRUE(luSaveWindowScreenshot(frame, path));
    // The picture is not compared with a stored one; more than three colours is enough to tell
    // drawn rows from a blank window.
    EXPECT_GT(luCountColours(luGrabWindow(frame)), 3u);
}
