/*
 * Drives a poTabPanel holding real views over the fixture's object pool and checks its pages, its
 * records and its menus. Views enter through AddTabFromInfo, or are built directly and handed to
 * AddTab, and GetTabInfo and GetTabInfos turn them back into records. Menu commands come through a
 * recorder hooked into the panel class, and dialogs are answered by callbacks queued before the
 * step that opens them. Work the panel puts off, such as running the wizard, swapping "+" for "To
 * here" or dropping a carried tab, happens in a round of updates, so tests call Idle before
 * checking it. The tab clipboard flag is global and shared by all panels, so a test that fills it
 * has to empty it again.
 */
#include "common/Views/poTabPanel.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Dialogs/poStringDialog.h"
#include "tests/common/Views/PlanView/poFilterViewTestSupport.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanelWizard.h"
#include "tests/support/luMenuRecorder.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a fresh panel that starts with only its "+" page. The recorder and the prompt
// are members, so they already exist when the constructor body installs the menu hook and are
// still alive when the destructor body removes it.
class poTabPanelTest : public poFilterViewFixture
{
protected:
    poTabPanelTest()
    {
        // The panel is a child of m_Parent, which owns it as wxWidgets parents own their windows,
        // so the raw pointer is not deleted here.
        m_Tabs = new poTabPanel(m_Parent, wxID_ANY, "0");
        Place(m_Tabs);
        // The hook is a static of the panel class, so it serves panels that a test makes itself as
        // well. It also outlasts this object, which is why the destructor resets it before m_Menu
        // goes away.
        poTabPanel::s_PopupMenu = m_Menu.Hook();
    }

    ~poTabPanelTest() override { poTabPanel::s_PopupMenu = nullptr; }

    poTabPanel* m_Tabs;
    luScriptedPrompt m_Prompt;
    // Its menus are asked for with the menu key, for the selected tab; a
    // right click makes the tab under it the selected one first
    // (TabPanelDrag).
    luMenuRecorder m_Menu;
};
} // namespace

// Sends a record through AddTabFromInfo and reads it back with GetTabInfo, using values that
// differ from one another so that a mixed-up field shows. The same number in Options is the value
// format for a fixture table.
TEST_F(poTabPanelTest, MakesTheViewsItsRecordsName)
{
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Stage";
    plan.Filter = "GenericDescription==Fixture";
    plan.FilterHistory.Add("GenericFixtureID==2");
    plan.FilterHistory.Add("GenericFixtureID==1");
    plan.PositionX = 120;
    plan.PositionY = -40;
    plan.Zoom = 2;
    plan.GridSize = 25;
    plan.Options = 3;
    // The cast gives null both when no view was made and when it is of another class. The ASSERT
    // after it leaves the test before the pointer is used.
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ("Stage", m_Tabs->GetPageText(0));
    poTabInfo back;
    canvas->GetTabInfo(back);
    EXPECT_EQ("poFilterCanvas", back.Type);
    EXPECT_EQ("Stage", back.Name);
    EXPECT_EQ(plan.Filter, back.Filter);
    EXPECT_EQ(plan.FilterHistory, back.FilterHistory);
    EXPECT_DOUBLE_EQ(120, back.PositionX);
    EXPECT_DOUBLE_EQ(-40, back.PositionY);
    EXPECT_FLOAT_EQ(2, back.Zoom);
    EXPECT_FLOAT_EQ(25, back.GridSize);
    EXPECT_EQ(3, back.Options);

    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    fixtures.Name = "Spots";
    fixtures.Filter = "GenericType==Spot";
    fixtures.Options = 2;
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("Spots", m_Tabs->GetPageText(1));
    // The fixture table adds its own term behind the record's: "GenericType==Spot" becomes
    // "GenericType==Spot,GenericDescription==Fixture". The filter it reports is therefore longer
    // than the one it was given.
    EXPECT_EQ("GenericType==Spot,GenericDescription==Fixture", table->GetFilter());
    EXPECT_EQ(2, table->GetFixtureCanvas()->GetValueFormat());

    poTabInfo unknown;
    unknown.Type = "poSomethingElse";
    EXPECT_EQ(nullptr, m_Tabs->AddTabFromInfo(unknown, &m_Pool));
    // The unknown type must leave the strip as it was, not only return null: pages 0 and 1 are the
    // views and page 2 is "+".
    EXPECT_EQ(3u, m_Tabs->GetPageCount()) << "two views and \"+\"";
}

// Ctrl+Enter offers the typed text and the view's name as the new tab's
// name; the new tab's filter is the view's own and the typed term. Cancel
// opens nothing (and the record the view handed over is not leaked).
TEST_F(poTabPanelTest, CtrlEnterOpensTheTypedFilterAsANewTabUnderTheConfirmedName)
{
    AddNamed("Spot", "Basic", 1);
    poFixture* second = AddNamed("Spot", "Basic", 2);
    AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Plan View";
    plan.Filter = "GenericDescription==Fixture";
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    ASSERT_NE(nullptr, canvas);

    // No answer is queued yet, so the dialog ends as cancelled. The page count stays at 2, the
    // view and "+", while the prompt has still recorded one modal dialog, which shows that the
    // question was asked.
    canvas->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==2");
    PressEnter(canvas->GetFilterBox(), true, false);
    EXPECT_EQ(2u, m_Tabs->GetPageCount()) << "cancelled";
    ASSERT_EQ(1u, m_Prompt.CountKind("modal"));

    wxString offered;
    // The callback runs inside the PressEnter below, while offered is still in scope, so capturing
    // it by reference is sound. It reads the offered name before overwriting it, since the dialog
    // is gone once PressEnter returns.
    m_Prompt.AnswerModal(
        [&offered](wxDialog* dialog)
        {
            poStringDialog* name = dynamic_cast<poStringDialog*>(dialog);
            offered = name->GetValue();
            EXPECT_EQ("New Tab Name", name->GetTitle());
            name->GetTextCtrl()->SetValue("Second spot");
            return wxID_OK;
        });
    // The blanks around the term are deliberate. The offered name is "GenericFixtureID==2 Plan
    // View", with the outer blanks dropped and a single one between term and view name, and the
    // filter of the new tab has none either.
    canvas->GetFilterBox()->GetTextCtrl()->ChangeValue("  GenericFixtureID==2 ");
    PressEnter(canvas->GetFilterBox(), true, false);
    EXPECT_EQ("GenericFixtureID==2 Plan View", offered);
    ASSERT_EQ(3u, m_Tabs->GetPageCount());
    EXPECT_EQ(1, m_Tabs->GetSelection());
    EXPECT_EQ("Second spot", m_Tabs->GetPageText(1));
    EXPECT_EQ("+", m_Tabs->GetPageText(2));
    poFilterCanvas* opened = dynamic_cast<poFilterCanvas*>(m_Tabs->GetPage(1));
    ASSERT_NE(nullptr, opened);
    // The two terms are joined with a comma and an object must meet both. The pool holds fixtures
    // 1 and 2 and a universe, and only fixture 2 passes.
    EXPECT_EQ("GenericDescription==Fixture,GenericFixtureID==2", opened->GetFilter());
    ASSERT_EQ(1u, opened->GetCanvas()->GetObjects().GetCount());
    EXPECT_EQ(second, opened->GetCanvas()->GetObjects()[0]);
    EXPECT_TRUE(m_Records.empty()) << "the panel took the record";

    // The fixture view the same way, its value format carried over; a view
    // without a filter of its own gets the typed term alone.
    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    fixtures.Name = "Fixture View";
    fixtures.Options = 0;
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_NE(nullptr, table);
    // The strip is now "Plan View", "Second spot", "Fixture View", "+", so the table is page 2.
    // The tab opened from it becomes page 3 and brings the count to 5.
    EXPECT_EQ(2, m_Tabs->GetSelection());
    // Confirming without typing keeps the offered text, so the new caption is the term followed by
    // the view's name.
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    table->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==1");
    PressEnter(table->GetFilterBox(), true, false);
    ASSERT_EQ(5u, m_Tabs->GetPageCount());
    EXPECT_EQ("GenericFixtureID==1 Fixture View", m_Tabs->GetPageText(3));
    poFilterFixtureCanvas* openedTable = dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->GetPage(3));
    ASSERT_NE(nullptr, openedTable);
    EXPECT_EQ(table->GetFilter() + ",GenericFixtureID==1", openedTable->GetFilter());
    EXPECT_EQ(0, openedTable->GetFixtureCanvas()->GetValueFormat());
    ASSERT_EQ(1u, openedTable->GetShownFixtures().GetCount());
    EXPECT_EQ(1u, static_cast<poFixture*>(openedTable->GetShownFixtures()[0])->GetFixtureId());
}

// The views hold plain pointers to the pool's objects. Detaching has to drop both the pool pointer
// and the list of objects, or clearing the pool would leave the views pointing at deleted objects.
TEST_F(poTabPanelTest, DetachPoolsLetsEveryViewGoOfThePool)
{
    AddNamed("Spot", "Basic", 1);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    poFilterFixtureCanvas* table =
        dynamic_cast<poFilterFixtureCanvas*>(m_Tabs->AddTabFromInfo(fixtures, &m_Pool));
    ASSERT_TRUE(canvas && table);
    m_Tabs->DetachPools();
    EXPECT_EQ(nullptr, canvas->GetPool());
    EXPECT_EQ(nullptr, table->GetPool());
    EXPECT_EQ(0u, canvas->GetCanvas()->GetObjects().GetCount());
    EXPECT_EQ(0u, table->GetShownFixtures().GetCount());
    // The pool goes first, as at the program's end.
    m_Pool.Clear(true, true, false);
}

// A universe view's record makes the view of the same universe again, and
// a port view's record the view of the same node port (never a show
// universe of its monitor universe's number), each in its mode, formats
// and span; a record of a port whose node is gone makes no tab.
TEST_F(poTabPanelTest, MakesUniverseAndPortViewsAgainFromTheirRecords)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_ARTNET, 3);
    ASSERT_NE(nullptr, stage);
    poVRKNode* node = new poVRKNode;
    node->SetName("Dimmers");
    node->SetIpAddress(0x7F000002);
    node->AddPort("Port 1")->SetConfigString("o,s,s1");
    // Ports are counted from 0, so "Port 2" is the index 1 passed to SetPortViewed, GetPort and
    // SetNodePort below.
    node->AddPort("Port 2")->SetConfigString("o,s,s2");
    m_Pool.Add(node, true);
    // Counted once the universe and the node are in the pool, so a universe added while the views
    // are made again would show as a higher number.
    const size_t objects = m_Pool.GetCount();

    // The lambda is called on the spot to build the record within the argument. CreateFromTabInfo
    // only returns the view; it becomes a page through the AddTab that follows.
    poUniverseCanvas* original = poUniverseCanvas::CreateFromTabInfo(m_Tabs,
                                                                     []
                                                                     {
                                                                         poTabInfo info;
                                                                         info.Type = "poUniverseCanvas";
                                                                         info.Universe_ID = 3;
                                                                         info.Universe_Type =
                                                                             poUNIVERSE_TYPE_ARTNET;
                                                                         return info;
                                                                     }());
    ASSERT_NE(nullptr, original);
    m_Tabs->AddTab(original);
    // The mode and the zoom are moved off their starting values so that the record has something
    // to carry over.
    original->OnMenuCommand(poUniverseCanvas::ID_MODE_HISTORY);
    original->OnButton(poUniverseCanvas::BUTTON_ZOOM_IN);
    const int span = original->GetSpan();
    // Proves that zooming in made the span shorter than the whole log. Without this, the later
    // check on the span could not tell a restored value from an untouched one.
    ASSERT_LT(span, original->GetLogTime() * 1000);
    poTabInfo universeRecord;
    original->GetTabInfo(&universeRecord);

    // This view is put together by hand, so the port is marked as viewed by hand too. Closing the
    // page must clear the mark, and the view made from the record must set it again by itself.
    node->SetPortViewed(1, true);
    poUniverseCanvas* port =
        new poUniverseCanvas(m_Tabs, wxID_ANY, "Dimmers, Port 2", node->GetPort(1)->GetMonitor());
    port->SetNodePort(node, 1);
    m_Tabs->AddTab(port);
    port->OnMenuCommand(poUniverseCanvas::ID_MODE_FIXTURE);
    port->OnMenuCommand(poUniverseCanvas::ID_VIEW_HEX);
    poTabInfo portRecord;
    port->GetTabInfo(&portRecord);
    // One bit of Options tells the two kinds of record apart. Both are of type poUniverseCanvas,
    // so without the bit a port's record could be taken for that of a universe.
    EXPECT_TRUE(portRecord.Options & poUniverseCanvas::OPTION_NODE_PORT);
    EXPECT_FALSE(universeRecord.Options & poUniverseCanvas::OPTION_NODE_PORT);

    // Both views closed; their records make them again.
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(port)));
    // The index is looked up again for each page, because deleting one shifts those behind it. The
    // views are gone after this, so original and port must not be used any more; the span and the
    // records were copied beforehand.
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(original)));
    EXPECT_FALSE(node->IsPortViewed(1));

    poUniverseCanvas* again =
        dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(universeRecord, &m_Pool));
    ASSERT_NE(nullptr, again);
    // Compares pointers: the view must show the very universe in the pool, not another one with
    // the same number and type.
    EXPECT_EQ(stage, again->GetUniverse());
    EXPECT_FALSE(again->IsNodePortMode());
    EXPECT_EQ(poUniverseCanvas::MODE_HISTORY, again->GetMode());
    EXPECT_EQ(span, again->GetSpan());

    poUniverseCanvas* portAgain =
        dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(portRecord, &m_Pool));
    ASSERT_NE(nullptr, portAgain);
    EXPECT_TRUE(portAgain->IsNodePortMode());
    EXPECT_EQ(node, portAgain->GetNode());
    EXPECT_EQ(1, portAgain->GetPortIndex());
    // A port view shows the monitor universe that belongs to the port itself, reached through the
    // node and not by a search of the pool.
    EXPECT_EQ(node->GetPort(1)->GetMonitor(), portAgain->GetUniverse());
    EXPECT_TRUE(node->IsPortViewed(1)) << "the port asks for its levels again";
    EXPECT_EQ(poUniverseCanvas::MODE_FIXTURE, portAgain->GetMode());
    EXPECT_EQ(poUniverseCanvas::FORMAT_HEX, portAgain->GetValueFormat(poUniverseCanvas::MODE_FIXTURE));
    EXPECT_EQ("Source: Dimmers, Port 2", portAgain->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    EXPECT_EQ(objects, m_Pool.GetCount()) << "no universe was made for a port";
    EXPECT_EQ("Dimmers, Port 2", m_Tabs->GetPageText(static_cast<size_t>(m_Tabs->GetPageIndex(portAgain))));

    // The node gone, its port's record makes a view of nothing, never a
    // universe of the port's number.
    m_Tabs->DeletePage(static_cast<size_t>(m_Tabs->GetPageIndex(portAgain)));
    // The page is closed first because its view refers to the node. The record is a separate copy
    // and can be used after the node has left, and the pool is counted only afterwards, since the
    // removal itself changes the number.
    m_Pool.Remove(node, true, true, true);
    const size_t remaining = m_Pool.GetCount();
    poUniverseCanvas* orphan = dynamic_cast<poUniverseCanvas*>(m_Tabs->AddTabFromInfo(portRecord, &m_Pool));
    ASSERT_NE(nullptr, orphan);
    EXPECT_EQ(nullptr, orphan->GetUniverse());
    EXPECT_EQ(remaining, m_Pool.GetCount());
}

namespace
{
// A plain view named and captioned as given.
wxWindow* AddView(poTabPanel* tabs, const wxString& name, int position = -1)
{
    // The name goes in as the window name and AddTab gets an empty caption, so the panel takes the
    // caption from the window. A position of -1 puts the view last, just before "+".
    wxPanel* view = new wxPanel(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
    tabs->AddTab(view, wxEmptyString, position);
    return view;
}

// Includes the closing "+" or "To here" page, so comparing the result checks the order of the
// views and the state of that last page at once.
std::vector<wxString> Captions(const poTabPanel* tabs)
{
    std::vector<wxString> captions;
    for (size_t page = 0; page < tabs->GetPageCount(); ++page)
        captions.push_back(tabs->GetPageText(page));
    return captions;
}

// Lets the panel see a round of user-interface updates, as idle time does.
void Idle(poTabPanel* tabs)
{
    // UpdateWindowUI sends the update event on which the panel acts, and the second call runs what
    // was queued meanwhile. Selecting "+" or "To here" has no further effect in these tests until
    // this is called.
    tabs->UpdateWindowUI();
    luProcessPendingEvents();
}
} // namespace

// With no view present "+" is the only page and so is the selected one, which would normally ask
// for the wizard. The lock holds that back until a tab has been added.
TEST_F(poTabPanelTest, ANewPanelShowsOnlyPlusCurrentAndLockedAndIdleOpensNoWizard)
{
    EXPECT_EQ(poTabPanel::kNotebookId, m_Tabs->GetId());
    EXPECT_EQ("0", m_Tabs->GetName());
    ASSERT_EQ(std::vector<wxString>({"+"}), Captions(m_Tabs));
    EXPECT_EQ(0, m_Tabs->GetSelection());
    EXPECT_TRUE(m_Tabs->IsPlusLocked());
    EXPECT_EQ("panel", m_Tabs->GetPage(0)->GetName());
    // Accepts whichever wizard appears and cancels it, so a wrongly opened one ends and is
    // reported by Ran() instead of waiting for input.
    luModalWizardScript wizard([](luWizard&) { return true; }, [](luWizard& shown) { shown.EndModal(wxID_CANCEL); });
    Idle(m_Tabs);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(wizard.Ran()) << "no wizard before a tab was added";
    poTabInfoList records;
    m_Tabs->GetTabInfos(records);
    EXPECT_TRUE(records.empty());
}

// Once a tab has been added, selecting "+" runs the wizard; cancelled, it
// leaves the last view selected.
TEST_F(poTabPanelTest, SelectingPlusRunsTheWizardAndCancelSelectsTheLastView)
{
    AddView(m_Tabs, "A");
    AddView(m_Tabs, "B");
    EXPECT_FALSE(m_Tabs->IsPlusLocked());
    luModalWizardScript wizard([](luWizard& run) { return dynamic_cast<poTabPanelWizard*>(&run) != nullptr; },
                               [](luWizard& run) { luPressWizardButton(run, wxID_CANCEL); });
    // Behind "A" and "B", index 2 is "+". The selection stays there until Idle, which runs the
    // wizard; the cancel then moves it to page 1, the last view.
    m_Tabs->SetSelection(2);
    EXPECT_EQ(2, m_Tabs->GetSelection());
    Idle(m_Tabs);
    EXPECT_EQ(1, m_Tabs->GetSelection()) << "the cancelled wizard left the last view selected";
    EXPECT_EQ(std::vector<wxString>({"A", "B", "+"}), Captions(m_Tabs));
    EXPECT_FALSE(m_Tabs->IsPlusLocked());
}

// wxWidgets reads a single ampersand in a label as the mark of a shortcut letter. The caption
// therefore has to survive being set and read back, here once on adding and again when the move
// changes the page order.
TEST_F(poTabPanelTest, ACaptionWithAnAmpersandIsShownAsTypedAndKeptWhenTheTabMoves)
{
    AddView(m_Tabs, "A");
    AddView(m_Tabs, "Smoke & Haze");
    EXPECT_EQ((std::vector<wxString>{"A", "Smoke & Haze", "+"}), Captions(m_Tabs));
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_MOVE_LEFT);
    EXPECT_EQ((std::vector<wxString>{"Smoke & Haze", "A", "+"}), Captions(m_Tabs));
}

TEST_F(poTabPanelTest, AddTabInsertsAtTheGivenPositionAndSelectsTheNewTab)
{
    // The strip starts as "A", "B", "+". Position 2 is that of "+" itself, so the new view goes in
    // before it and gives the same result as -1, while 0 pushes the others to the right.
    const struct
    {
        int position;
        std::vector<wxString> captions;
        int selected;
    } cases[] = {
        {2, {"A", "B", "new", "+"}, 2},
        {0, {"new", "A", "B", "+"}, 0},
        {-1, {"A", "B", "new", "+"}, 2},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own panel, so one insertion does not shift the positions of the next.
        poTabPanel* tabs = new poTabPanel(m_Parent, wxID_ANY, "1");
        AddView(tabs, "A");
        AddView(tabs, "B");
        AddView(tabs, "new", c.position);
        EXPECT_EQ(c.captions, Captions(tabs)) << c.position;
        EXPECT_EQ(c.selected, tabs->GetSelection()) << c.position;
        tabs->Destroy();
    }
}

TEST_F(poTabPanelTest, TabRecordsListEveryViewInPageOrderWithItsCurrentName)
{
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Stage";
    plan.Filter = "GenericDescription==Fixture";
    poTabInfo fixtures;
    fixtures.Type = "poFilterFixtureCanvas";
    fixtures.Name = "Spots";
    ASSERT_NE(nullptr, m_Tabs->AddTabFromInfo(plan, &m_Pool));
    // Position 0 puts the second record ahead of the first, so the page order differs from the
    // order of adding. The plan view is now page 1, which is the one renamed below.
    ASSERT_NE(nullptr, m_Tabs->AddTabFromInfo(fixtures, &m_Pool, 0));
    m_Tabs->GetPage(1)->SetName("Renamed");
    poTabInfoList records;
    m_Tabs->GetTabInfos(records);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("poFilterFixtureCanvas", records[0]->Type);
    EXPECT_EQ("Spots", records[0]->Name);
    EXPECT_EQ("poFilterCanvas", records[1]->Type);
    EXPECT_EQ("Renamed", records[1]->Name);
    EXPECT_EQ("GenericDescription==Fixture", records[1]->Filter);
}

TEST_F(poTabPanelTest, AnUnusedNameIsTheLowestNumberNoPanelUses)
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Main");
    EXPECT_EQ("0", poTabPanel::GetUnusedName(main)) << "no panel";
    new poTabPanel(main, wxID_ANY, "0");
    new poTabPanel(main, wxID_ANY, "Stage");
    new poTabPanel(main, wxID_ANY, "1x");
    // A floating frame of the frame manager holds one.
    wxFrame* floating = new wxFrame(main, wxID_ANY, "Floating", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_FRAME_STYLE, "frame");
    new poTabPanel(floating, wxID_ANY, "1");
    // A plain panel called "2" is a window of the frame but no poTabPanel, so it must not use up
    // the number.
    new wxPanel(main, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "2");
    wxPanel* holder = new wxPanel(main, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "holder");
    new poTabPanel(holder, wxID_ANY, "2");
    new poTabPanel(main, wxID_ANY, "3");
    // "0" is taken in the frame and "1" in the floating frame. "Stage" and "1x" are not whole
    // numbers, and "2" belongs only to a plain panel and to a tab panel nested inside holder,
    // neither of which counts. So 2 is the lowest free number, although "3" is taken.
    EXPECT_EQ("2", poTabPanel::GetUnusedName(main))
        << "only panels among the windows and in floating frames count, by whole numbers";
    const wxWindowList none;
    EXPECT_EQ("0", poTabPanel::GetUnusedName(none));
    // The frame takes its child windows with it, including the floating frame, so the panels made
    // above need no deletion of their own.
    main->Destroy();
}

TEST_F(poTabPanelTest, AListMatchesOnlyItsWholeFilterAlsoWhileMovedAway)
{
    poFilterList* list = new poFilterList(m_Tabs, wxID_ANY, &m_Pool, nullptr, "RDM",
                                          "GenericDescription==RDM Device,GenericUID==1");
    m_Tabs->AddTab(list);
    AddView(m_Tabs, "B");
    // Having one of the list's two terms is not enough, and the third check shows that upper and
    // lower case matter too.
    EXPECT_FALSE(m_Tabs->HasListWithFilter("GenericDescription==RDM Device"));
    EXPECT_TRUE(m_Tabs->HasListWithFilter("GenericDescription==RDM Device,GenericUID==1"));
    EXPECT_FALSE(m_Tabs->HasListWithFilter("genericdescription==RDM Device,GenericUID==1"));
    // "B" was added last and is selected, so the list has to be selected before the menu acts on
    // it.
    m_Tabs->SetSelection(0);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_MOVE_TO_OTHER_PANEL);
    Idle(m_Tabs);
    EXPECT_EQ(std::vector<wxString>({"B", "To here"}), Captions(m_Tabs));
    EXPECT_FALSE(list->IsShown());
    EXPECT_TRUE(m_Tabs->HasListWithFilter("GenericDescription==RDM Device,GenericUID==1"))
        << "the moved list is still the panel's";
    // The moved list was dropped nowhere, so the global flag still reports a waiting tab. Left
    // that way, panels in later tests would offer "To here" in place of "+".
    g_TabClipboardEmpty = true;
}

// The menu is built for the selected tab.
TEST_F(poTabPanelTest, TheContextMenuOffersWhatTheSelectedTabAllows)
{
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Plan";
    m_Tabs->AddTabFromInfo(plan, &m_Pool);
    // A single view can be neither closed nor moved, so those entries are missing and the panel
    // keeps at least one view.
    const std::vector<wxString> single = {"Change filter", "Change name", "Create copy"};
    // wxID_NONE chooses no entry; the menu is built only so that the recorder can note its labels
    // and ids.
    m_Menu.ChooseFromKeyboard(m_Tabs, wxID_NONE);
    EXPECT_EQ(single, m_Menu.m_Labels);
    AddView(m_Tabs, "B");
    AddView(m_Tabs, "C");
    const struct
    {
        int selected;
        std::vector<wxString> labels;
    } cases[] = {
        {0,
         {"Close active tab", "Change filter", "Change name", "Create copy", "Move to other panel",
          "Move to the right"}},
        {1,
         {"Close active tab", "Change name", "Create copy", "Move to other panel", "Move to the left",
          "Move to the right"}},
        {2, {"Close active tab", "Change name", "Create copy", "Move to other panel", "Move to the left"}},
    };
    for (const auto& c : cases)
    {
        m_Tabs->SetSelection(static_cast<size_t>(c.selected));
        m_Menu.ChooseFromKeyboard(m_Tabs, wxID_NONE);
        EXPECT_EQ(c.labels, m_Menu.m_Labels) << c.selected;
    }
    // The recorder still holds the menu of the last case, tab "C", so the five ids belong to that
    // case's five labels in order, from "Close active tab" as 6001 to "Move to the left" as 6004.
    EXPECT_EQ(std::vector<int>({6001, 6003, 6006, 6007, 6004}), m_Menu.m_Ids);
}

TEST_F(poTabPanelTest, MovingAndClosingTabsKeepsPlusLast)
{
    AddView(m_Tabs, "A");
    AddView(m_Tabs, "B");
    AddView(m_Tabs, "C");
    // The selection follows a moved tab: "A" goes from 0 to 1, then "C" from 2 to 1. Closing "C"
    // at 1 selects its left neighbour "B" at 0, so the next close takes "B".
    m_Tabs->SetSelection(0);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_MOVE_RIGHT);
    EXPECT_EQ(std::vector<wxString>({"B", "A", "C", "+"}), Captions(m_Tabs));
    EXPECT_EQ(1, m_Tabs->GetSelection());
    m_Tabs->SetSelection(2);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_MOVE_LEFT);
    EXPECT_EQ(std::vector<wxString>({"B", "C", "A", "+"}), Captions(m_Tabs));
    EXPECT_EQ(1, m_Tabs->GetSelection());
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_CLOSE_TAB);
    EXPECT_EQ(std::vector<wxString>({"B", "A", "+"}), Captions(m_Tabs));
    EXPECT_EQ(0, m_Tabs->GetSelection());
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_CLOSE_TAB);
    // With "B" closed only "A" is left and index 1 is "+". Asking to close there must remove
    // neither of them.
    m_Tabs->SetSelection(1);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_CLOSE_TAB);
    EXPECT_EQ(std::vector<wxString>({"A", "+"}), Captions(m_Tabs)) << "the last view stays";
}

// A new name is what the tab's record keeps; the caption stays.
TEST_F(poTabPanelTest, ChangeNameAndChangeFilterTakeWhatTheDialogConfirms)
{
    AddNamed("Spot", "Basic", 1);
    AddNamed("Spot", "Basic", 2);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Plan";
    poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(m_Tabs->AddTabFromInfo(plan, &m_Pool));
    ASSERT_NE(nullptr, canvas);
    // The rows build on one another and must keep their order. The cancelled first row leaves
    // "Plan" to be offered to the second, and the filter confirmed in the third is what the fourth
    // offers and, being cancelled, keeps.
    const struct
    {
        int command;
        int answer;
        const char* typed;
        const char* title;
        const char* offered;
        const char* name;
        const char* filter;
    } cases[] = {
        {poTabPanel::ID_CHANGE_NAME, wxID_CANCEL, "Ignored", "Change the name", "Plan", "Plan", ""},
        {poTabPanel::ID_CHANGE_NAME, wxID_OK, "Stage", "Change the name", "Plan", "Stage", ""},
        {poTabPanel::ID_CHANGE_FILTER, wxID_OK, "GenericFixtureID==2", "Change the default filter", "", "Stage",
         "GenericFixtureID==2"},
        {poTabPanel::ID_CHANGE_FILTER, wxID_CANCEL, "X", "Change the default filter", "GenericFixtureID==2",
         "Stage", "GenericFixtureID==2"},
    };
    for (const auto& c : cases)
    {
        wxString title;
        wxString offered;
        m_Prompt.AnswerModal(
            [&](wxDialog* dialog)
            {
                poStringDialog* ask = dynamic_cast<poStringDialog*>(dialog);
                title = ask->GetTitle();
                offered = ask->GetValue();
                // The text is typed in the cancelled rows as well, so they show that the panel
                // ignores it and not merely that nothing was entered.
                ask->GetTextCtrl()->SetValue(c.typed);
                return c.answer;
            });
        m_Menu.ChooseFromKeyboard(m_Tabs, c.command);
        EXPECT_EQ(c.title, title) << c.typed;
        EXPECT_EQ(c.offered, offered) << c.typed;
        poTabInfo record;
        m_Tabs->GetTabInfo(0, record);
        EXPECT_EQ(c.name, record.Name) << c.typed;
        EXPECT_EQ(c.filter, record.Filter) << c.typed;
        EXPECT_EQ("Plan", m_Tabs->GetPageText(0)) << c.typed;
    }
    // Of the two fixtures only number 2 passes the confirmed filter. A record holding the new text
    // would not prove that the view was filled again.
    EXPECT_EQ(1u, canvas->GetCanvas()->GetObjects().GetCount()) << "the view shows its new filter";
}

// "Move to other panel" takes the tab out at once; every panel offers
// "To here", and the first one chosen gets it.
TEST_F(poTabPanelTest, AMovedOrCopiedTabGoesWhereToHereIsChosen)
{
    poTabPanel* other = new poTabPanel(m_Parent, wxID_ANY, "1");
    Place(other);
    AddView(other, "X");
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "A";
    m_Tabs->AddTabFromInfo(plan, &m_Pool);
    plan.Name = "B";
    m_Tabs->AddTabFromInfo(plan, &m_Pool);
    plan.Name = "C";
    m_Tabs->AddTabFromInfo(plan, &m_Pool);
    // Index 1 is "B", a tab with neighbours on both sides, so taking it out must close the gap
    // between "A" and "C".
    m_Tabs->SetSelection(1);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_MOVE_TO_OTHER_PANEL);
    EXPECT_FALSE(g_TabClipboardEmpty);
    // Each panel turns its own "+" into "To here" in its own round of updates, so both need one
    // before their captions are read.
    Idle(m_Tabs);
    Idle(other);
    EXPECT_EQ(std::vector<wxString>({"A", "C", "To here"}), Captions(m_Tabs));
    EXPECT_EQ(0, m_Tabs->GetSelection());
    EXPECT_EQ(std::vector<wxString>({"X", "To here"}), Captions(other));
    // Selecting "To here" does not yet drop the tab; the round of updates on that panel does. The
    // source panel needs its own round afterwards to find the clipboard empty and show "+" again.
    other->SetSelection(1);
    Idle(other);
    Idle(m_Tabs);
    EXPECT_TRUE(g_TabClipboardEmpty);
    EXPECT_EQ(std::vector<wxString>({"X", "B", "+"}), Captions(other));
    EXPECT_EQ(1, other->GetSelection());
    EXPECT_EQ(std::vector<wxString>({"A", "C", "+"}), Captions(m_Tabs));
    EXPECT_NE(nullptr, dynamic_cast<poFilterCanvas*>(other->GetPage(1)));

    // A copy leaves the source as it is and may land in the source itself.
    m_Tabs->SetSelection(0);
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_CREATE_COPY);
    EXPECT_EQ(std::vector<wxString>({"A", "C", "+"}), Captions(m_Tabs));
    // Index 2 is the last page, the one that receives the tab. A single round is enough here: the
    // copy of "A" lands before that page, is selected, and empties the clipboard.
    m_Tabs->SetSelection(2);
    Idle(m_Tabs);
    EXPECT_EQ(std::vector<wxString>({"A", "C", "A", "+"}), Captions(m_Tabs));
    EXPECT_EQ(2, m_Tabs->GetSelection());
    EXPECT_TRUE(g_TabClipboardEmpty);
}

// A double click on the tab strip selects every object of the list shown.
TEST_F(poTabPanelTest, ADoubleClickOnTheStripSelectsAllOfTheShownList)
{
    poFixture* first = AddNamed("Spot", "Basic", 1);
    poFixture* second = AddNamed("Spot", "Basic", 2);
    poFilterList* list =
        new poFilterList(m_Tabs, wxID_ANY, &m_Pool, nullptr, "Fixtures", "GenericDescription==Fixture");
    list->Reload();
    m_Tabs->AddTab(list);
    AddView(m_Tabs, "Other");
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(m_Tabs);
    click.SetPosition(wxPoint(5, 5));
    // ProcessEvent handles the click before it returns, so the fixtures can be checked at once.
    // "Other" was added last and is selected, so this first click must leave the list's objects
    // alone; the same event is sent again once the list is selected.
    m_Tabs->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(first->IsSelected()) << "the list is not the selected tab";
    m_Tabs->SetSelection(0);
    m_Tabs->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
}

// A list tab is a filtered view like the plans: its menu offers "Change
// filter", the confirmed filter is what the list then shows, and its record
// names the list's own kind.
TEST_F(poTabPanelTest, AListTabOffersChangeFilterAndTakesTheNewFilter)
{
    AddNamed("Spot", "Basic", 1);
    AddNamed("Spot", "Basic", 2);
    poTabInfo info;
    info.Type = "poFilterList";
    info.Name = "Fixtures";
    info.Filter = "GenericDescription==Fixture";
    poFilterList* list = dynamic_cast<poFilterList*>(m_Tabs->AddTabFromInfo(info, &m_Pool));
    ASSERT_NE(nullptr, list);
    // The class name known to wxWidgets is the same text that the record uses as its Type, so a
    // view's kind can be written from its class information.
    EXPECT_EQ("poFilterList", wxString(list->GetClassInfo()->GetClassName()));
    ASSERT_EQ(2, list->GetItemCount());
    m_Menu.ChooseFromKeyboard(m_Tabs, wxID_NONE);
    EXPECT_EQ(std::vector<wxString>({"Change filter", "Change name", "Create copy"}), m_Menu.m_Labels);
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            dynamic_cast<poStringDialog*>(dialog)->GetTextCtrl()->SetValue(
                "GenericDescription==Fixture,GenericFixtureID==2");
            return wxID_OK;
        });
    m_Menu.ChooseFromKeyboard(m_Tabs, poTabPanel::ID_CHANGE_FILTER);
    EXPECT_EQ("GenericDescription==Fixture,GenericFixtureID==2", list->GetFilter());
    // Both fixtures passed the first filter, and the added term leaves only number 2, so the count
    // falls from 2 to 1.
    EXPECT_EQ(1, list->GetItemCount()) << "the list shows its new filter";
    poTabInfo record;
    m_Tabs->GetTabInfo(0, record);
    EXPECT_EQ("poFilterList", record.Type);
    EXPECT_EQ("GenericDescription==Fixture,GenericFixtureID==2", record.Filter);
}

// The toolkit can make a list from its class name: the empty list has no
// window until it is created, and goes away cleanly either way.
TEST_F(poTabPanelTest, AListMadeFromItsClassNameIsCreatedInTwoSteps)
{
    // wxWidgets looks the name up among its registered classes and calls the default constructor.
    // The result is a plain wxObject, or null for an unknown name, hence the cast and the check.
    wxObject* made = wxCreateDynamicObject("poFilterList");
    poFilterList* list = dynamic_cast<poFilterList*>(made);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->GetList());
    ASSERT_TRUE(list->Create(m_Tabs, wxID_ANY, &m_Pool, nullptr, "Fixtures", "GenericDescription==Fixture"));
    // The refused second call must also change nothing: the name read below is still "Fixtures".
    EXPECT_FALSE(list->Create(m_Tabs, wxID_ANY, &m_Pool, nullptr, "Again", "")) << "made only once";
    ASSERT_NE(nullptr, list->GetList());
    EXPECT_EQ("Fixtures", list->GetName());
    // A created list is a window with a parent and goes through Destroy. One that was never
    // created has no window or parent, so a plain delete has to work for it.
    list->Destroy();
    delete new poFilterList;
}
