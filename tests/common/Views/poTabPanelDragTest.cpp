#include "common/Views/poTabPanel.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabClipboard.h"
#include "common/Views/poTabPanelWizard.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luUpdateUIModeScope.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

namespace
{
// Tabs dragged with the mouse in the main window, as GTK hands the
// pointer's events to the notebooks: the press selects the tab, motions
// with the button held carry it, the release drops it.
class TabPanelDrag : public poMainFrameFixture
{
protected:
    void SetUp() override { OpenFrameLaidOut(); }

    // A floating panel of the main window with plan views of these names.
    poTabPanel* AddPanel(const std::vector<wxString>& names)
    {
        poTabPanel* panel = new poTabPanel(m_Frame, wxID_ANY, "1000");
        panel->SetName(poTabPanel::GetUnusedName(m_Frame));
        for (const wxString& name : names)
            AddPlan(panel, name);
        m_Frame->AddPane(panel);
        Settle(panel);
        return panel;
    }

    static void AddPlan(poTabPanel* panel, const wxString& name)
    {
        poTabInfo plan;
        plan.Type = "poFilterCanvas";
        plan.Name = name;
        panel->AddTabFromInfo(plan, -1);
    }

    static void Settle(wxWindow* window)
    {
        luWaitUntilMapped(window);
        luProcessPendingEvents();
        window->Update();
        luProcessPendingEvents();
    }

    static std::vector<wxString> Captions(const poTabPanel* tabs)
    {
        std::vector<wxString> captions;
        for (size_t page = 0; page < tabs->GetPageCount(); ++page)
            captions.push_back(tabs->GetPageText(page));
        return captions;
    }

    static wxPoint TabPoint(poTabPanel* panel, int tab) { return luTabPoint(panel, tab); }

    // A point of the strip beside the last tab, where no tab is.
    static wxPoint BesideTabs(poTabPanel* panel)
    {
        const wxPoint last = TabPoint(panel, static_cast<int>(panel->GetPageCount()) - 1);
        return wxPoint(panel->GetClientSize().x - 10, last.y);
    }

    // Drags from the source panel's tab to a point of the target panel.
    static void Drag(poTabPanel* source, int tab, wxWindow* target, const wxPoint& at, int modifiers = wxMOD_NONE)
    {
        const wxPoint from = TabPoint(source, tab);
        ASSERT_NE(wxDefaultPosition, from);
        luGdkDrag drag(source, from, modifiers);
        ASSERT_TRUE(drag.IsPressed());
        // The pointer stays with the source; the point is in its terms.
        const wxPoint to = source->ScreenToClient(target->ClientToScreen(at));
        drag.MoveTo(wxPoint(from.x + 3, from.y));
        drag.MoveTo(to);
        drag.Release();
        luProcessPendingEvents();
        wxTheApp->ProcessIdle();
        luProcessPendingEvents();
    }

    void TearDown() override
    {
        g_TabDragActive = false;
        g_TabClipboardEmpty = true;
        // The floating panels go before the show does.
        std::vector<poTabPanel*> floating;
        wxAuiPaneInfoArray& panes = m_Frame->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
        {
            if (poTabPanel* panel = dynamic_cast<poTabPanel*>(panes[i].window))
            {
                if (panes[i].IsFloating())
                    floating.push_back(panel);
            }
        }
        for (poTabPanel* panel : floating)
        {
            panel->DetachPools();
            m_Frame->GetAuiManager().DetachPane(panel);
            panel->Destroy();
        }
        luProcessPendingEvents();
        poMainFrameFixture::TearDown();
    }
};
} // namespace

TEST_F(TabPanelDrag, ATabDroppedOnAnotherTabOfItsPanelMovesThereOrWithCtrlIsCopied)
{
    const struct
    {
        int from;
        int onto;
        int modifiers;
        std::vector<wxString> captions;
        int selected;
    } cases[] = {
        {0, 2, wxMOD_NONE, {"B", "C", "A", "+"}, 2},
        {2, 0, wxMOD_NONE, {"C", "A", "B", "+"}, 0},
        {0, 2, wxMOD_CONTROL, {"A", "B", "A", "C", "+"}, 2},
        {1, 1, wxMOD_NONE, {"A", "B", "C", "+"}, 1},
    };
    for (const auto& c : cases)
    {
        poTabPanel* panel = AddPanel({"A", "B", "C"});
        wxWindow* dragged = panel->GetPage(static_cast<size_t>(c.from));
        Drag(panel, c.from, panel, TabPoint(panel, c.onto), c.modifiers);
        EXPECT_FALSE(g_TabDragActive);
        EXPECT_EQ(c.captions, Captions(panel)) << c.from << " onto " << c.onto;
        EXPECT_EQ(c.selected, panel->GetSelection()) << c.from << " onto " << c.onto;
        if (c.modifiers == wxMOD_NONE)
            EXPECT_EQ(dragged, panel->GetCurrentPage()) << "a move keeps the view itself";
        else
            EXPECT_NE(dragged, panel->GetCurrentPage()) << "a copy is a view of its own";
        m_Frame->GetAuiManager().DetachPane(panel);
        panel->Destroy();
        luProcessPendingEvents();
    }
}

TEST_F(TabPanelDrag, ATabDroppedOnAnotherPanelLeavesItsPanelWhichGoesWithItsLastView)
{
    poTabPanel* source = AddPanel({"A", "B"});
    poTabPanel* target = AddPanel({"X", "Y"});
    ASSERT_EQ("2", target->GetName());
    Drag(source, 0, target, TabPoint(target, 1));
    EXPECT_EQ(std::vector<wxString>({"B", "+"}), Captions(source));
    EXPECT_EQ(std::vector<wxString>({"X", "A", "Y", "+"}), Captions(target));
    EXPECT_EQ(1, target->GetSelection());
    EXPECT_NE(nullptr, dynamic_cast<poFilterCanvas*>(target->GetPage(1)));

    // With Ctrl the source keeps its tab.
    Drag(source, 0, target, TabPoint(target, 0), wxMOD_CONTROL);
    EXPECT_EQ(std::vector<wxString>({"B", "+"}), Captions(source));
    EXPECT_EQ(std::vector<wxString>({"B", "X", "A", "Y", "+"}), Captions(target));

    // Its only view moved away, the floating source panel goes.
    wxWeakRef<wxWindow> gone(source);
    Drag(source, 0, target, TabPoint(target, 4));
    EXPECT_EQ(std::vector<wxString>({"B", "X", "A", "Y", "B", "+"}), Captions(target));
    EXPECT_FALSE(gone) << "destroyed once the drag's events were handled";
    EXPECT_FALSE(m_Frame->GetAuiManager().GetPane("1").IsOk());
}

TEST_F(TabPanelDrag, TheCentrePanelKeepsItsOnlyViewWhenItIsDraggedAway)
{
    poTabPanel* centre = Centre();
    ASSERT_NE(nullptr, centre);
    while (centre->GetPageCount() > 2)
        centre->DeletePage(1);
    ASSERT_EQ(std::vector<wxString>({"Plan View", "+"}), Captions(centre));
    poTabPanel* target = AddPanel({"X"});
    Drag(centre, 0, target, TabPoint(target, 0));
    EXPECT_EQ(std::vector<wxString>({"Plan View", "X", "+"}), Captions(target));
    ASSERT_EQ(centre, Centre());
    EXPECT_EQ(std::vector<wxString>({"Plan View", "+"}), Captions(centre)) << "a drop onto a tab copies it";

    // Torn off, it is copied as well.
    Drag(centre, 0, centre, BesideTabs(centre));
    ASSERT_EQ(centre, Centre());
    EXPECT_EQ(std::vector<wxString>({"Plan View", "+"}), Captions(centre));
    poTabPanel* torn = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("2").window);
    ASSERT_NE(nullptr, torn);
    EXPECT_EQ(std::vector<wxString>({"Plan View", "+"}), Captions(torn));
}

// Released beside the tabs, a tab becomes a floating panel of its own
// under the lowest free number, past any pane of that name.
TEST_F(TabPanelDrag, ATabTornOffBecomesAFloatingPanelWithTheNextFreeNumber)
{
    poTabPanel* source = AddPanel({"A", "B", "C"});
    ASSERT_EQ("1", source->GetName());
    wxPanel* clash = new wxPanel(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(50, 50), 0, "clash");
    m_Frame->GetAuiManager().AddPane(clash, wxAuiPaneInfo().Name("2").Float());
    m_Frame->UpdatePanes();
    Drag(source, 1, source, BesideTabs(source));
    EXPECT_EQ(std::vector<wxString>({"A", "C", "+"}), Captions(source));
    wxAuiPaneInfo& pane = m_Frame->GetAuiManager().GetPane("3");
    ASSERT_TRUE(pane.IsOk()) << "\"2\" is taken by a pane";
    EXPECT_TRUE(pane.IsFloating());
    poTabPanel* torn = dynamic_cast<poTabPanel*>(pane.window);
    ASSERT_NE(nullptr, torn);
    EXPECT_EQ("3", torn->GetName());
    EXPECT_EQ(std::vector<wxString>({"B", "+"}), Captions(torn));

    // With Ctrl the source keeps the tab.
    Drag(source, 0, source, BesideTabs(source), wxMOD_CONTROL);
    EXPECT_EQ(std::vector<wxString>({"A", "C", "+"}), Captions(source));
    ASSERT_NE(nullptr, dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("4").window));

    // The main window with its docked panel and the floating ones where
    // they stand on the screen, in one picture.
    std::vector<wxWindow*> windows = {m_Frame};
    int offset = 0;
    for (const char* name : {"1", "3", "4"})
    {
        wxWindow* floating = wxGetTopLevelParent(m_Frame->GetAuiManager().GetPane(name).window);
        // Side by side rather than where each was first put.
        floating->Move(m_Frame->GetScreenPosition() + wxPoint(40 + offset, 160 + offset / 2));
        offset += 180;
        windows.push_back(floating);
    }
    wxRect all;
    for (wxWindow* window : windows)
    {
        Settle(window);
        all.Union(window->GetScreenRect());
    }
    wxImage picture(all.width, all.height);
    for (wxWindow* window : windows)
        picture.Paste(luGrabWindow(window), window->GetScreenPosition().x - all.x,
                      window->GetScreenPosition().y - all.y);
    EXPECT_TRUE(picture.SaveFile(luArtifactDir() + "/tab_panels_docked_and_floating.png", wxBITMAP_TYPE_PNG));
}

// A list record gets the columns of the first object kind its filter
// names, in the fixed order of kinds (fixtures before groups), whatever
// the order in the filter; the list is over the program's pool.
TEST_F(TabPanelDrag, AListRecordTakesTheColumnsOfTheKindItsFilterNamesFirst)
{
    const auto columnsOf = [this](const wxString& filter)
    {
        poTabInfo record;
        record.Type = "poFilterList";
        record.Name = "List";
        record.Filter = filter;
        poFilterList* list = dynamic_cast<poFilterList*>(Centre()->AddTabFromInfo(record, -1));
        EXPECT_NE(nullptr, list) << filter;
        if (!list)
            return wxArrayString();
        EXPECT_EQ(g_Pool, list->GetPool());
        EXPECT_EQ(filter, list->GetFilter());
        EXPECT_TRUE(Centre()->HasListWithFilter(filter));
        return list->GetColumns();
    };
    const wxArrayString fixtures = columnsOf("GenericDescription==Fixture");
    const wxArrayString groups = columnsOf("GenericDescription==Group");
    ASSERT_FALSE(fixtures.IsEmpty());
    ASSERT_NE(fixtures, groups);
    const struct
    {
        const char* filter;
        const wxArrayString& columns;
    } cases[] = {
        {"GenericDescription==Fixture,GenericFixtureID==1", fixtures},
        {"GenericDescription==Group,GenericDescription==Fixture", fixtures},
        {"GenericDescription==Fixture,GenericDescription==Group", fixtures},
        {"GenericName==A,GenericDescription==Group", groups},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.columns, columnsOf(c.filter)) << c.filter;
}

// A drag begun with another button stays active until a left release; when
// the panel it began in is replaced meanwhile, the release finds no source
// and moves nothing.
TEST_F(TabPanelDrag, ADragWhosePanelWasReplacedEndsWithoutMovingAnything)
{
    poTabPanel* centre = Centre();
    ASSERT_NE(nullptr, centre);
    Settle(centre);
    const wxPoint at = TabPoint(centre, 0);
    ASSERT_NE(wxDefaultPosition, at);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(at);
    motion.SetMiddleDown(true);
    motion.SetEventObject(centre);
    centre->GetEventHandler()->ProcessEvent(motion);
    ASSERT_TRUE(g_TabDragActive);

    // Layout > Load Default Layout.
    wxCommandEvent load(wxEVT_MENU, 6056);
    m_Frame->GetEventHandler()->ProcessEvent(load);
    luProcessPendingEvents();
    wxTheApp->ProcessIdle();
    luProcessPendingEvents();
    poTabPanel* fresh = Centre();
    ASSERT_NE(nullptr, fresh);
    ASSERT_NE(centre, fresh);
    Settle(fresh);
    EXPECT_FALSE(g_TabDragActive) << "the drag went with its panel";
    const std::vector<wxString> before = Captions(fresh);

    const wxPoint tab = TabPoint(fresh, 1);
    ASSERT_NE(wxDefaultPosition, tab);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(tab);
    up.SetEventObject(fresh);
    fresh->GetEventHandler()->ProcessEvent(up);
    luProcessPendingEvents();
    EXPECT_EQ(before, Captions(fresh));
    EXPECT_FALSE(g_TabDragActive);
}

// The same when only the dragged view went: the panel stays, the drag
// holds no view, and a release elsewhere tears nothing off.
TEST_F(TabPanelDrag, ADragWhoseViewWasClosedTearsNothingOff)
{
    poTabPanel* panel = AddPanel({"A", "B"});
    const wxPoint at = TabPoint(panel, 1);
    ASSERT_NE(wxDefaultPosition, at);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(at);
    motion.SetMiddleDown(true);
    motion.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(motion);
    ASSERT_TRUE(g_TabDragActive);
    panel->SetSelection(1);
    wxCommandEvent close(wxEVT_MENU, poTabPanel::ID_CLOSE_TAB);
    panel->GetEventHandler()->ProcessEvent(close);
    luProcessPendingEvents();
    ASSERT_EQ(std::vector<wxString>({"A", "+"}), Captions(panel));
    EXPECT_EQ(nullptr, g_TabDragSourcePage);

    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(BesideTabs(panel));
    up.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(up);
    luProcessPendingEvents();
    EXPECT_EQ(std::vector<wxString>({"A", "+"}), Captions(panel));
    EXPECT_FALSE(m_Frame->GetAuiManager().GetPane("2").IsOk()) << "no panel was torn off";
}

// The only view of floating panel "1" torn off: the emptied panel goes,
// and its number is the new panel's.
TEST_F(TabPanelDrag, TheOnlyViewTornOffTakesTheNumberOfThePanelItLeaves)
{
    poTabPanel* source = AddPanel({"A"});
    ASSERT_EQ("1", source->GetName());
    Drag(source, 0, source, BesideTabs(source));
    luProcessPendingEvents();
    std::vector<wxString> names;
    wxAuiPaneInfoArray& panes = m_Frame->GetAuiManager().GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        if (dynamic_cast<poTabPanel*>(panes[i].window))
            names.push_back(panes[i].name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::vector<wxString>({"0", "1"}), names);
    poTabPanel* torn = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("1").window);
    ASSERT_NE(nullptr, torn);
    EXPECT_NE(source, torn);
    EXPECT_EQ("1", torn->GetName());
    EXPECT_EQ(std::vector<wxString>({"A", "+"}), Captions(torn));
}

// In the program's update-UI mode, where only windows that ask for them
// get update-UI events: "To here" appears and takes the moved tab, and
// "+" runs the wizard.
TEST_F(TabPanelDrag, ToHereAndPlusWorkInTheProgramsUpdateMode)
{
    const luUpdateUIModeScope mode;
    poTabPanel* other = AddPanel({"X"});
    poTabPanel* centre = Centre();
    ASSERT_NE(nullptr, centre);
    const auto idle = []
    {
        for (int round = 0; round < 3; ++round)
        {
            wxTheApp->ProcessIdle();
            luProcessPendingEvents();
        }
    };
    idle();
    const std::vector<wxString> centreBefore = Captions(centre);
    ASSERT_GE(centreBefore.size(), 3u);
    const wxString moved = centreBefore[1];
    centre->SetSelection(1);
    wxCommandEvent move(wxEVT_MENU, poTabPanel::ID_MOVE_TO_OTHER_PANEL);
    centre->GetEventHandler()->ProcessEvent(move);
    idle();
    EXPECT_EQ(std::vector<wxString>({"X", "To here"}), Captions(other));
    EXPECT_EQ("To here", Captions(centre).back());

    other->SetSelection(1);
    idle();
    EXPECT_EQ(std::vector<wxString>({"X", moved, "+"}), Captions(other));
    EXPECT_TRUE(g_TabClipboardEmpty);
    EXPECT_EQ("+", Captions(centre).back());

    luModalWizardScript wizard([](luWizard& run) { return dynamic_cast<poTabPanelWizard*>(&run) != nullptr; },
                               [](luWizard& run) { luPressWizardButton(run, wxID_CANCEL); });
    other->SetSelection(2);
    idle();
    EXPECT_TRUE(wizard.Ran());
    EXPECT_EQ(1, other->GetSelection()) << "the cancelled wizard left the last view selected";

    // A drag shows its cursor over the panels while it lasts.
    const wxPoint at = TabPoint(other, 0);
    ASSERT_NE(wxDefaultPosition, at);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(at);
    motion.SetMiddleDown(true);
    motion.SetEventObject(other);
    other->GetEventHandler()->ProcessEvent(motion);
    ASSERT_TRUE(g_TabDragActive);
    idle();
    EXPECT_TRUE(other->GetCursor().IsOk());
    EXPECT_TRUE(centre->GetCursor().IsOk());

    // The list it took lets go of the show's objects as it goes (the
    // fixture's tear-down is for plan views over a pool about to go).
    wxWeakRef<wxWindow> gone(other);
    m_Frame->GetAuiManager().DetachPane(other);
    other->Destroy();
    luProcessPendingEvents();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(g_TabDragActive) << "the drag went with its panel";
    idle();
    EXPECT_FALSE(centre->GetCursor().IsOk()) << "the standard cursor is back";
}

// A right click on a tab makes that tab the active one before its menu
// opens, so that the menu's entries act on the tab the user clicked; a
// right click on "+" leaves the active view as it is.
TEST_F(TabPanelDrag, TheMenuOfARightClickedTabActsOnThatTab)
{
    const struct
    {
        int active;
        int clicked;
        int command;
        std::vector<wxString> captions;
        int selected;
    } cases[] = {
        {0, 2, poTabPanel::ID_MOVE_LEFT, {"Plan View", "Universes", "Fixtures", "Network Items", "+"}, 1},
        {0, 1, poTabPanel::ID_CLOSE_TAB, {"Plan View", "Universes", "Network Items", "+"}, 0},
        {3, 0, poTabPanel::ID_MOVE_RIGHT, {"Fixtures", "Plan View", "Universes", "Network Items", "+"}, 1},
        {1, 4, poTabPanel::ID_MOVE_LEFT, {"Fixtures", "Plan View", "Universes", "Network Items", "+"}, 0},
    };
    for (const auto& c : cases)
    {
        poTabPanel* panel = AddPanel({"Plan View", "Fixtures", "Universes", "Network Items"});
        panel->SetSelection(static_cast<size_t>(c.active));
        Settle(panel);
        std::vector<wxString> labels;
        const int command = c.command;
        poTabPanel::s_PopupMenu = [&labels, command](wxWindow* view, wxMenu& menu)
        {
            for (wxMenuItem* item : menu.GetMenuItems())
                labels.push_back(item->GetItemLabelText());
            wxCommandEvent chosen(wxEVT_MENU, command);
            chosen.SetEventObject(&menu);
            view->GetEventHandler()->ProcessEvent(chosen);
        };
        const wxPoint at = TabPoint(panel, c.clicked);
        ASSERT_NE(wxDefaultPosition, at);
        ASSERT_TRUE(luGdkRightClick(panel, at));
        luProcessPendingEvents();
        wxTheApp->ProcessIdle();
        luProcessPendingEvents();
        poTabPanel::s_PopupMenu = nullptr;
        EXPECT_FALSE(labels.empty()) << "a menu opened for tab " << c.clicked;
        EXPECT_EQ(c.captions, Captions(panel)) << "tab " << c.clicked << " clicked";
        EXPECT_EQ(c.selected, panel->GetSelection()) << "tab " << c.clicked << " clicked";
        m_Frame->GetAuiManager().DetachPane(panel);
        panel->Destroy();
        luProcessPendingEvents();
    }
}
