/*
 * Checks a property grid that watches an object pool: it follows the selection object by object,
 * stands still between the pool's begin and end notices, and takes over the pool's selection at
 * the end. Most cases put a pool and a grid in a bare frame, drive the pool or its objects
 * directly and run the event loop until the delayed rebuild is over. The list of shown objects
 * changes at once, while the grid's items follow only with the rebuild, so the two are checked
 * separately. The last two cases start the whole main frame and compare the grid with the fixture
 * list and with undo and redo.
 */
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Platform/luIpv4Address.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelIntensityParameter.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace
{
// The wxWidgets assertions recorded so far, one per line.
wxString AssertMessages()
{
    // Stays empty when nothing was recorded, so comparing the result with "" proves silence and
    // prints the messages when it fails.
    wxString all;
    for (const wxString& message : luAssertRecorder::Messages())
        all += message + "\n";
    return all;
}
// Holds a pool, a frame and the grid that joins them. The frame owns the grid, the test object
// owns the pool, and the destructor body takes the frame down first, so the pool outlives the
// grid.
struct PoolGridFixture : ::testing::Test
{
    PoolGridFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Pool grid", wxDefaultPosition, wxSize(400, 500));
        // The frame deletes the grid as its child window. The member is only a borrowed pointer
        // and must not be followed once the frame is gone.
        grid = new poPropertyGridWithPool(frame, &pool);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        luProcessPendingEvents();
    }
    ~PoolGridFixture() override
    {
        // A test that destroys the frame itself sets the pointer to null, which prevents a second
        // Destroy here.
        if (frame)
            frame->Destroy();
        // Destroy only schedules the deletion of a top-level window. Running the pending events
        // lets the grid go before the pool is emptied.
        luProcessPendingEvents();
        pool.Clear(false, true, false);
        // Checked last, so that assertions raised while the windows and the objects go down count
        // as well.
        EXPECT_EQ(AssertMessages(), "");
    }
    // A show object in the pool, with a Generic category and a name; the
    // ones that share a name share the item's value.
    luGridTestObject* Add(const wxString& name, const wxString& extra = wxEmptyString)
    {
        luGridTestObject* object = new luGridTestObject(grid);
        // Category and label together make the item's key: "Generic" and "Name" give
        // "GenericName", and an extra of "OnlyA" gives "GenericOnlyA".
        object->AddCategory("Generic");
        object->AddText("Name", name);
        if (!extra.empty())
            object->AddText(extra, "x");
        pool.Add(object, true);
        return object;
    }
    // True as soon as no rebuild is pending, also when there was none to wait for. A test that has
    // to prove a rebuild was asked for checks IsRebuildPending before calling this.
    bool WaitForRebuild()
    {
        return luRunEventLoopUntil([this] { return !grid->IsRebuildPending(); }, luWaitDeadlineMs);
    }
    // Null when the grid has no item with that key. Look an item up again after a rebuild instead
    // of keeping the old pointer.
    wxPGProperty* Item(const wxString& key) { return grid->GetPropertyByName(key); }

    // Declared before the pool, so it is built earlier and destroyed later, and covers the pool's
    // whole life.
    luAssertRecorder asserts;
    luPool pool;
    wxFrame* frame = nullptr;
    poPropertyGridWithPool* grid = nullptr;
};
} // namespace

TEST_F(PoolGridFixture, ConstructionListensToThePool)
{
    // Nothing but the constructor has run, so the grid must have registered itself with the pool
    // there.
    EXPECT_TRUE(pool.HasReference(grid));
    EXPECT_EQ(grid->GetPool(), &pool);
    EXPECT_FALSE(grid->IsSuspended());
    // No name was passed, so the window must carry the default name of wxPropertyGrid.
    EXPECT_EQ(grid->GetName(), "wxPropertyGrid");
    // Relies on the wxWidgets class information: the base class has to be named there for
    // IsKindOf, and the grid needs an entry of its own, or the next check would read the name of
    // its base.
    EXPECT_TRUE(grid->IsKindOf(wxCLASSINFO(luPropertyGrid)));
    EXPECT_EQ(wxString(grid->GetClassInfo()->GetClassName()), "poPropertyGridWithPool");
}

TEST_F(PoolGridFixture, SelectionIsFollowedOutsideBulkChanges)
{
    luGridTestObject* a = Add("a");
    a->SetSelected(true, true, 0);
    // Checked before the event loop runs: the object enters the list inside SetSelected, and only
    // the items wait for the rebuild.
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{a});
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_NE(Item("GenericName"), nullptr);
    a->SetSelected(false, true, 0);
    EXPECT_TRUE(grid->GetShownObjects().empty());
    // Leaving the selection must also end the grid's listening to the object, not just take it off
    // the list.
    EXPECT_FALSE(a->HasReference(grid));
}

TEST_F(PoolGridFixture, BulkChangeShowsThePoolSelectionWhenItEnds)
{
    // Three objects share the name "same" and only the first has the extra text, so a correct
    // rebuild shows one common name and no "OnlyA" item. The fourth is shown beforehand and has to
    // disappear.
    luGridTestObject* a = Add("same", "OnlyA");
    luGridTestObject* b = Add("same");
    luGridTestObject* c = Add("same");
    luGridTestObject* d = Add("other");
    d->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    // Kept to tell later whether the item is still the same one, which proves that no rebuild took
    // place in between.
    wxPGProperty* before = Item("GenericName");
    ASSERT_NE(before, nullptr);

    pool.BeginUpdate();
    EXPECT_TRUE(grid->IsSuspended());
    // Selection changes are not followed, and no rebuild happens, not even
    // for a change notice that asks for one.
    d->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    // Selected as c, a, b on purpose, unlike the order a, b, c in which they joined the pool, so
    // that the check at the end can tell the two orders apart.
    c->SetSelected(true, true, 0);
    a->SetSelected(true, true, 0);
    b->SetSelected(true, true, 0);
    d->SetSelected(false, true, 0);
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{d});
    // Gives the grid's timer the chance to act. The rebuild asked for by the notice must stay
    // pending, with the old item and its value "other" untouched.
    luRunEventLoopFor(300);
    EXPECT_TRUE(grid->IsRebuildPending());
    EXPECT_EQ(Item("GenericName"), before);
    EXPECT_EQ(before->GetValueAsString(), "other");

    pool.EndUpdate();
    EXPECT_FALSE(grid->IsSuspended());
    // The pool's order, not the order of selection.
    EXPECT_EQ(grid->GetShownObjects(), (luObjectList{a, b, c}));
    EXPECT_TRUE(grid->IsRebuildPending());
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_NE(Item("GenericName"), nullptr);
    // All three objects hold "same", so the common item shows that value instead of being left
    // blank.
    EXPECT_EQ(Item("GenericName")->GetValueAsString(), "same");
    // Only one of the three shown objects has this text, and the grid lists what all of them
    // share.
    EXPECT_EQ(Item("GenericOnlyA"), nullptr);
    // The object dropped at the end no longer lists the grid.
    EXPECT_FALSE(d->HasReference(grid));
    for (luGridTestObject* object : {a, b, c})
        EXPECT_TRUE(object->HasReference(grid));
}

// A slice of received data: a bulk change that only added objects and left
// the selection alone ends with the grid as it was, its items and the
// user's place in them kept, without a rebuild.
TEST_F(PoolGridFixture, BulkChangeThatOnlyAddedKeepsTheGridAsItIs)
{
    luGridTestObject* a = Add("a");
    a->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    wxPGProperty* before = Item("GenericName");
    ASSERT_NE(before, nullptr);

    // A batch is the pool's other kind of bulk change. It suspends the grid as BeginUpdate does,
    // but its end may leave the grid alone.
    pool.BeginBatch();
    Add("b");
    Add("c");
    EXPECT_TRUE(grid->IsSuspended());
    pool.EndBatch();
    EXPECT_FALSE(grid->IsSuspended());
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{a});
    EXPECT_FALSE(grid->IsRebuildPending());
    // Compares the pointer and not the text, because a rebuilt item would show the same "a".
    EXPECT_EQ(Item("GenericName"), before);
}

// The same kind of change, but the selection changed while it ran: the
// grid shows the pool's selection when it ends.
TEST_F(PoolGridFixture, BulkChangeThatOnlyAddedButMovedTheSelectionShowsIt)
{
    luGridTestObject* a = Add("a");
    a->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    pool.BeginBatch();
    luGridTestObject* b = Add("b");
    // The selection moves from a to b while the grid is suspended and hears nothing of it. Only a
    // comparison at the end of the batch can reveal that the grid still shows a.
    b->SetSelected(true, true, 0);
    a->SetSelected(false, true, 0);
    pool.EndBatch();
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{b});
    ASSERT_TRUE(WaitForRebuild());
    ASSERT_NE(Item("GenericName"), nullptr);
    EXPECT_EQ(Item("GenericName")->GetValueAsString(), "b");
}

TEST_F(PoolGridFixture, BulkChangeEndingWithoutSelectionLeavesTheGridEmpty)
{
    luGridTestObject* a = Add("a");
    a->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    pool.BeginUpdate();
    pool.DeselectAll(true);
    pool.EndUpdate();
    EXPECT_TRUE(grid->GetShownObjects().empty());
    // The items are gone as soon as the update ends, before the rebuild. The second count shows
    // that the rebuild brings none of them back.
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
}

TEST_F(PoolGridFixture, ObjectsDeletedDuringABulkChangeAreNeverReached)
{
    luGridTestObject* a = Add("a");
    luGridTestObject* b = Add("b");
    a->SetSelected(true, true, 0);
    b->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    // Clearing the show: every object is deleted inside one bulk change.
    pool.BeginUpdate();
    // A suspended grid ignores changes of the selection but not the deletion of a shown object.
    // Its list must be empty right after this call, since it would otherwise hold pointers to
    // deleted objects until EndUpdate.
    pool.Clear(true, true, true);
    EXPECT_TRUE(grid->GetShownObjects().empty());
    // The timer keeps running and touches nothing.
    luRunEventLoopFor(300);
    // The items have not been brought into line with the emptied list yet, as no rebuild runs
    // during the suspension.
    EXPECT_FALSE(grid->AreItemsCurrent());
    pool.EndUpdate();
    ASSERT_TRUE(WaitForRebuild());
    EXPECT_EQ(grid->GetRoot()->GetChildCount(), 0u);
}

TEST_F(PoolGridFixture, OtherPoolCodesDoNothing)
{
    const int kCodes[] = {luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_REMOVED, luID_POOL_CLEARED,
                          luID_POOL_REFRESH, luID_POOL_SORTED};
    luGridTestObject* a = Add("a");
    luGridTestObject* b = Add("b");
    a->SetSelected(true, true, 0);
    ASSERT_TRUE(WaitForRebuild());
    // Sends every code twice, first to a grid that is awake and then to a suspended one. The
    // update begun in the second round stays open until the loop is over.
    for (bool suspended : {false, true})
    {
        if (suspended)
            pool.BeginUpdate();
        for (int code : kCodes)
        {
            wxPGProperty* item = Item("GenericName");
            // The notice names the object that is not selected, so a grid that wrongly took it as
            // something to show would list b beside a or in its place.
            pool.Send(luEVT_POOL_CHANGED, b, code, wxEmptyString);
            EXPECT_EQ(grid->IsSuspended(), suspended) << code;
            EXPECT_EQ(grid->GetShownObjects(), luObjectList{a}) << code;
            EXPECT_FALSE(grid->IsRebuildPending()) << code;
            EXPECT_EQ(Item("GenericName"), item) << code;
        }
    }
    pool.EndUpdate();
}

TEST_F(PoolGridFixture, SuspensionDoesNotNest)
{
    // The pool sends one pair for nested updates; a listener that hears
    // two begins (another pool's way) still wakes at the first end.
    luGridTestObject* a = Add("a");
    // Sent by hand to get two begins in a row. With a counter the sequence begin, begin, select,
    // end would leave the count at 1, the grid asleep and a missing from it; with a plain flag the
    // first end wakes it.
    pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_BEGIN_UPDATE, wxEmptyString);
    pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_BEGIN_UPDATE, wxEmptyString);
    a->SetSelected(true, true, 0);
    pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_END_UPDATE, wxEmptyString);
    EXPECT_FALSE(grid->IsSuspended());
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{a});
    // One end too many reaches a grid that is already awake and must leave its objects as they
    // are.
    pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_END_UPDATE, wxEmptyString);
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{a});
}

TEST_F(PoolGridFixture, SuspendedGridIgnoresAddAndRemove)
{
    luGridTestObject* a = Add("a");
    luGridTestObject* b = Add("b");
    grid->AddObject(a);
    // Suspended directly, without the pool, so no end notice follows and the grid stays suspended
    // until it is destroyed.
    grid->Suspend();
    grid->AddObject(b);
    // The false result means that nothing was removed. The object keeps its reference to the grid,
    // so that list and references still agree.
    EXPECT_FALSE(grid->RemoveObject(a, true));
    EXPECT_TRUE(a->HasReference(grid));
    EXPECT_EQ(grid->GetShownObjects(), luObjectList{a});
}

TEST_F(PoolGridFixture, DestroyedGridLeavesThePool)
{
    luGridTestObject* a = Add("a");
    a->SetSelected(true, true, 0);
    frame->Destroy();
    // Tells the destructor that the frame is already gone. From here on the grid pointer serves
    // only as an address to compare.
    frame = nullptr;
    luProcessPendingEvents();
    EXPECT_FALSE(pool.HasReference(grid));
    EXPECT_FALSE(a->HasReference(grid));
    // Sends a begin and an end notice with no grid left, which would reach a deleted window if the
    // pool still listed it.
    pool.BeginUpdate();
    pool.EndUpdate();
}

TEST(PoolGrid, PoolDestroyedBeforeTheGridIsForgotten)
{
    luAssertRecorder asserts;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Pool grid");
    // Held by pointer so that the pool can be destroyed first, the reverse of the order the
    // fixture above keeps.
    std::unique_ptr<luPool> pool(new luPool);
    poPropertyGridWithPool* grid = new poPropertyGridWithPool(frame, pool.get());
    pool.reset();
    EXPECT_EQ(grid->GetPool(), nullptr);
    // Asks for the pool's selection when there is no pool. The call must return quietly, which the
    // recorded assertions confirm at the end.
    grid->ShowSelectedObjects();
    frame->Destroy();
    luProcessPendingEvents();
    EXPECT_EQ(AssertMessages(), "");
}

TEST(PoolGrid, DefaultConstructedGridHasNoPool)
{
    // The first half of the two-step creation of wxWidgets windows. Without a parent window to
    // delete the grid, the test has to own it.
    std::unique_ptr<poPropertyGridWithPool> grid(new poPropertyGridWithPool);
    EXPECT_EQ(grid->GetPool(), nullptr);
    EXPECT_FALSE(grid->IsSuspended());
}

namespace
{
// The started program with a one-fixture show: its grid, its "Fixtures"
// list and its control pane side by side, as the technician sees them.
struct PropertyGridInTheFrame : ::testing::Test
{
    PropertyGridInTheFrame()
    {
        // A message box that no test has scripted an answer for gets No.
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        // The words "Acme", "Par" and "Basic" are the ones the test looks the fixture up by, so
        // this text and that lookup have to change together.
        m_Folder.Put("fixture.txt", "manufacturer = Acme\nfixture = Par, Basic\nparameter = Intensity\n");
        // Its parameter categories lay out the fixture panel's pages.
        m_Folder.Put("parameter.txt", "basic = Intensity\n");
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->Show();
        luProcessPendingEvents();
        // Kept for the destructor, because the location is a global that outlives this test. The
        // new one is set before the library is built, which gets no path of its own.
        m_SavedLocation = g_FixtureLibraryLocation;
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
    }

    ~PropertyGridInTheFrame() override
    {
        // The weak reference turns null when the frame is deleted. Close only starts that, so the
        // loop runs until it has happened, while the settings, the prompt and the library still
        // exist.
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(true);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
        // The library is freed after this body, and the global must not go on pointing to it.
        // Another library put there in the meantime is left alone.
        if (g_FixtureLibrary == m_Library.get())
            g_FixtureLibrary = nullptr;
        g_FixtureLibraryLocation = m_SavedLocation;
    }

    poFilterList* FixtureList()
    {
        // Null as long as the pane or its second page is not of the expected type, so a waiting
        // loop can call this before the list is there.
        poTabPanel* tabs = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
        return tabs ? dynamic_cast<poFilterList*>(tabs->GetPage(1)) : nullptr;
    }

    // The fixture's "Status" as its row in the list shows it.
    wxString ListStatus(poFixture* fixture)
    {
        // A missing list, row or column gives an empty text rather than a failure, which lets a
        // waiting condition simply ask again.
        poFilterList* list = FixtureList();
        if (!list)
            return wxEmptyString;
        const long row = list->FindRow(fixture);
        const int column = list->GetColumns().Index("Status");
        if (row < 0 || column == wxNOT_FOUND)
            return wxEmptyString;
        return list->GetList()->GetItemText(row, column);
    }

    // The fixture's "Status" as the property grid shows it.
    wxString GridStatus()
    {
        // The text "(no item)" keeps a missing item apart from one whose value is empty, and shows
        // up in the failure message.
        wxPGProperty* item = m_Frame->GetPropertyGrid()->GetPropertyByName("GenericStatus");
        return item ? item->GetValueAsString() : wxString("(no item)");
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    std::unique_ptr<poFixtureLibrary> m_Library;
    poMainFrame* m_Frame = nullptr;
    wxString m_SavedLocation;
};
} // namespace

// "Full" in the control pane takes the fixture over: the grid says
// "Controlled" as the list does, and "Idle" again after "Release".
TEST_F(PropertyGridInTheFrame, TheGridShowsTheStatusTheFixtureHasNow)
{
    poFixture* fixture = new poFixture;
    fixture->SetLibFixture(m_Library->GetLibFixture("Acme", "Par", "Basic"));
    // Without the library's fixture there would be no parameters to control, so the test stops
    // here.
    ASSERT_NE(nullptr, fixture->GetLibFixture());
    fixture->SetFixtureId(1);
    fixture->SetName("Par");
    g_Pool->Add(fixture, true);
    // The list takes the fixture in through events, so its row may not exist yet when Add returns.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return FixtureList() && FixtureList()->FindRow(fixture) >= 0; },
                                    luWaitDeadlineMs));
    luClickRow(FixtureList()->GetList(), FixtureList()->FindRow(fixture));
    poControlPanel* pane = m_Frame->GetControlPanel();
    // The click on the row also brings up the fixture's control panel. Wait until it is the
    // current one, because the "Full" button is looked up inside it.
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return pane->GetFixturePanel() && pane->GetCurrentPanel() == pane->GetFixturePanel(); },
        luWaitDeadlineMs));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return GridStatus() == "Idle"; }, luWaitDeadlineMs))
        << GridStatus();
    EXPECT_EQ("Idle", ListStatus(fixture));

    wxWindow* full = pane->GetFixturePanel()->FindWindow(poControlPanelIntensityParameter::ID_FULL);
    ASSERT_NE(nullptr, full);
    ASSERT_TRUE(luGdkClick(full));
    // The fixture's own status is set when the click returns. The list and the grid follow later,
    // hence the waits below.
    ASSERT_EQ(LayerControl, fixture->GetStatus());
    EXPECT_TRUE(luRunEventLoopUntil([&] { return ListStatus(fixture) == "Controlled"; }, luWaitDeadlineMs))
        << ListStatus(fixture);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return GridStatus() == "Controlled"; }, luWaitDeadlineMs))
        << GridStatus();
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/grid_status_controlled.png"));

    // Called on the fixture itself and not through a button, so the grid can only learn of it from
    // the fixture.
    fixture->ApplyParameterAction(ParameterActionRelease, -1, LayerControl, 0);
    EXPECT_EQ(0, fixture->GetStatus());
    EXPECT_TRUE(luRunEventLoopUntil([&] { return ListStatus(fixture) == "Idle"; }, luWaitDeadlineMs))
        << ListStatus(fixture);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return GridStatus() == "Idle"; }, luWaitDeadlineMs))
        << GridStatus();
}

// A hundred universes selected (more than the grid rebuilds its rows for at
// once), Location set to "B" through the grid, then "Undo" and "Redo" from
// the Edit menu: at the grid's next tick it shows what the universes hold.
TEST_F(PropertyGridInTheFrame, UndoAndRedoOfAHundredSelectedUniversesShowAtTheGridsNextTick)
{
    // Keeps the hundred sACN universes below on the loopback interface, so it has to come before
    // any of them gets its type.
    m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
    constexpr size_t kUniverses = 100;
    // If the grid's limit were raised to 100 or more, the test would stop compiling instead of
    // quietly checking the case of few objects.
    static_assert(kUniverses > luPropertyGrid::kManyObjects, "more than the grid rebuilds at once");
    std::vector<poUniverse*> universes;
    for (size_t i = 0; i < kUniverses; ++i)
    {
        poUniverse* universe = new poUniverse;
        // Names and ids count from 1: index 0 becomes "U1" with id 1, and index 99 becomes "U100"
        // with id 100.
        universe->SetName(wxString::Format("U%zu", i + 1));
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        universe->SetUniverseId(static_cast<uint32_t>(i + 1));
        universe->ApplyType();
        // Every universe starts with the same value, so the grid has one common text to show and
        // undo has a known value to return to.
        universe->FindPropertyByLabel("Location")->SetVariant(wxVariant("A"));
        ASSERT_TRUE(g_Pool->Add(universe, true));
        universes.push_back(universe);
    }
    for (poUniverse* universe : universes)
        universe->SetSelected(true, true, 0);
    poPropertyGridWithPool* grid = m_Frame->GetPropertyGrid();
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            // All three are needed: the full selection has arrived, its rebuild is over, and the
            // item that is edited below exists.
            return grid->GetShownObjects().size() == kUniverses && !grid->IsRebuildPending() &&
                   grid->GetPropertyByLabel("Location");
        },
        luWaitDeadlineMs));
    // The universes' own notices (sender, info) have had the grid take
    // every value over, which leaves no property marked changed.
    for (poUniverse* universe : universes)
        universe->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, "Info");
    // The notices went out from front to back, so the test waits for the last universe and then
    // looks at the first. Starting without changed marks ties what the grid shows later to the
    // edits below.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !universes.back()->IsModified(); }, luWaitDeadlineMs));
    ASSERT_FALSE(universes.front()->FindPropertyByLabel("Location")->IsChanged());

    // Goes through the grid as a user's edit does, unlike the SetVariant calls above, and is the
    // step that undo takes back.
    ASSERT_TRUE(grid->ChangePropertyValue(grid->GetPropertyByLabel("Location"), wxVariant("B")));
    luProcessPendingEvents();
    // Looks at the last universe to see that the edit reached the whole selection and not only its
    // first object.
    ASSERT_EQ("B", universes.back()->GetValueStringByLabel("Location"));

    auto menu = [this](int id)
    {
        // ProcessEvent runs the menu handler before it returns, so the universes can be checked
        // straight after the call.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    };
    auto shown = [grid]
    {
        // Hands the grid exactly one tick of its timer. The timer is never started and only gives
        // the event its id. Running the loop instead could let several ticks pass and hide a grid
        // that is one tick late.
        wxTimer timer(grid, luID_PROPERTY_GRID_TIMER);
        wxTimerEvent tick(timer);
        grid->GetEventHandler()->ProcessEvent(tick);
        wxPGProperty* item = grid->GetPropertyByLabel("Location");
        return item ? item->GetValueAsString() : wxString("(no item)");
    };
    menu(poID_UNDO);
    // The universe is checked before the grid, so a failure tells whether undo itself or only the
    // display went wrong.
    ASSERT_EQ("A", universes.front()->GetValueStringByLabel("Location"));
    EXPECT_EQ("A", shown()) << "undo";
    menu(poID_REDO);
    ASSERT_EQ("B", universes.front()->GetValueStringByLabel("Location"));
    EXPECT_EQ("B", shown()) << "redo";
}
