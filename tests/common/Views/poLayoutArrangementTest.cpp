// The window side of layouts on a frame of the test's own with a frame
// manager: what capturing records of docked and floating tab panels, what
// applying builds, replaces and places, the main window's geometry rules,
// giving a tab to one panel, and the save dialog's shortcut choices on the
// real control.
#include "common/Views/poLayoutArrangement.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poLayoutHooks.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/Layout/poTabPanelInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poTabClipboard.h"
#include "common/Views/poTabPanel.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <wx/display.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// The type is the same for every tab here, so a tab is told apart by its name alone and the tests
// compare names.
poTabInfo PlanTab(const wxString& name)
{
    poTabInfo tab;
    tab.Type = "poFilterCanvas";
    tab.Name = name;
    return tab;
}

// Position, size, display and the floating flag keep the record's defaults; tests that care about
// them set them afterwards. The selected index goes in unchecked, so a test can record one past
// the last tab.
poTabPanelInfo PanelRecord(const wxString& name, const std::vector<wxString>& tabs, int selected = 0)
{
    poTabPanelInfo record;
    record.Name = name;
    record.SelectedTab = selected;
    for (const wxString& tab : tabs)
        record.AddTab(PlanTab(tab));
    return record;
}

// The names of the panel's view tabs, in page order.
std::vector<wxString> TabNames(const poTabPanel* panel)
{
    // The list owns the infos it is filled with, so the names are copied out before it goes. The
    // "+" page has no info and does not appear: a panel showing Plan, Stage and "+" gives two
    // names.
    poTabInfoList infos;
    panel->GetTabInfos(infos);
    std::vector<wxString> names;
    for (const std::unique_ptr<poTabInfo>& info : infos)
        names.push_back(info->Name);
    return names;
}

// Each test gets a real, shown frame with its own manager, because floating panes, child order and
// window positions can only be checked on live windows. The pool of layouts comes from the base
// fixture.
class LayoutArrangement : public poPoolFixture
{
protected:
    LayoutArrangement()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Layouts", wxPoint(40, 30), wxSize(900, 640));
        // The manager needs its window before a pane can be added, so this comes before any
        // AddPanel call.
        m_Manager.SetManagedWindow(m_Frame);
        // Showing the frame and letting its events run settles its geometry before a test compares
        // it with a captured record.
        m_Frame->Show();
        luProcessPendingEvents();
    }

    // The manager has hooked itself into the frame's event handling and must let go before the
    // frame is destroyed. Destroy() on a top-level window is only a request, carried out later by
    // the event loop, so the loop runs until the weak reference turns null, for three seconds at
    // the longest. Without that wait the frame could still be around in the next test.
    ~LayoutArrangement() override
    {
        m_Manager.UnInit();
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Destroy();
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 3000);
    }

    // A panel with plan-view tabs, docked at the side (the centre for "0")
    // or floating at the place given.
    poTabPanel* AddPanel(const wxString& name, const std::vector<wxString>& tabs, bool floating = false,
                         const wxRect& place = wxRect())
    {
        // The frame owns the panel as its child. For a floating pane the manager moves the panel
        // under a floating frame of its own, which is why tests reach that frame through
        // GetParent().
        poTabPanel* panel = new poTabPanel(m_Frame, wxID_ANY, name);
        for (const wxString& tab : tabs)
            panel->AddTabFromInfo(PlanTab(tab), -1);
        wxAuiPaneInfo pane;
        // Pane and window carry the same name, so a panel can be looked up through GetPane() as
        // well as by its own GetName().
        pane.Name(name);
        if (floating)
            pane.Float().FloatingPosition(place.GetPosition()).FloatingSize(place.GetSize());
        else if (name == "0")
            pane.Centre();
        else
            pane.Left();
        m_Manager.AddPane(panel, pane);
        // AddPane() only notes the pane. Update() does the docking or creates the floating frame,
        // so parent and place are not to be relied on before it.
        m_Manager.Update();
        luProcessPendingEvents();
        return panel;
    }

    // The tab panels of the frame, floating ones included, in child order.
    std::vector<poTabPanel*> Panels(bool withRetired = false) const
    {
        std::vector<poTabPanel*> panels;
        for (poTabPanel* panel : poTabPanel::FindTabPanels(m_Frame->GetChildren()))
        {
            // Applying a layout renames the panels it replaces to kRetiredName and destroys them
            // later. They are skipped here unless asked for; comparing both counts shows whether
            // one was left behind.
            if (withRetired || panel->GetName() != poLayoutArrangement::kRetiredName)
                panels.push_back(panel);
        }
        return panels;
    }

    std::vector<wxString> PanelNames() const
    {
        std::vector<wxString> names;
        for (poTabPanel* panel : Panels())
            names.push_back(panel->GetName());
        return names;
    }

    wxFrame* m_Frame = nullptr;
    wxAuiManager m_Manager;
    // Answers the modal dialogs a test opens; without an answer set beforehand, a modal dialog
    // would wait for a user.
    luScriptedPrompt m_Prompt;
};
} // namespace

// Covers three steps: a record larger than the area both ways gives the area itself, an origin
// beyond the area's size goes to 0, 0, and a window out of reach is brought onto the area.
TEST(LayoutGeometry, CentrePanelRecordPlacesTheMainWindowWithinTheClientArea)
{
    // The area starts at y 30 and ends at 1000, so its top edge and its height are different
    // numbers. The case with y 980 shows which one counts: 980 is above the bottom edge at 1000
    // but more than the height of 970, so the origin goes to 0, 0.
    const wxRect area(0, 30, 1600, 970);
    struct Case
    {
        const char* m_What;
        int m_X, m_Y, m_Width, m_Height;
        wxRect m_Expected;
    };
    // Reach is judged by how much stays visible. At x -650 a width of 800 leaves 150 pixels on the
    // area and the window stays; at x -900 its right edge is at -100, so x becomes 0 while y 200
    // is kept.
    const Case cases[] = {
        {"fits", 10, 40, 800, 600, wxRect(10, 40, 800, 600)},
        {"larger both ways fills the area", 10, 40, 2000, 1200, area},
        {"wider only keeps the stored size", 10, 40, 2000, 600, wxRect(10, 40, 2000, 600)},
        {"taller only keeps the stored size", 10, 40, 800, 1200, wxRect(10, 40, 800, 1200)},
        {"x beyond the width goes to 0, 0", 1700, 40, 800, 600, wxRect(0, 0, 800, 600)},
        {"y beyond the height goes to 0, 0", 10, 980, 800, 600, wxRect(0, 0, 800, 600)},
        {"-1 sizes stay for the best size", 10, 40, -1, -1, wxRect(10, 40, -1, -1)},
        {"far above and left comes onto the area", -2000, -2000, 800, 600, wxRect(0, 30, 800, 600)},
        {"left of the area comes onto it", -900, 200, 800, 600, wxRect(0, 200, 800, 600)},
        {"title far above comes down", 300, -700, 800, 900, wxRect(300, 30, 800, 900)},
        {"mostly left but reachable stays", -650, 200, 800, 600, wxRect(-650, 200, 800, 600)},
        {"wider than the area, far left, starts at its left", -3000, 100, 2400, 600, wxRect(0, 100, 2400, 600)},
        {"unknown size far off comes onto the area", -5000, -5000, -1, -1, wxRect(0, 30, -1, -1)},
    };
    for (const Case& c : cases)
    {
        poTabPanelInfo record;
        // Record "0" is the one whose place stands for the main window.
        record.Name = "0";
        record.PositionX = c.m_X;
        record.PositionY = c.m_Y;
        record.SizeX = c.m_Width;
        record.SizeY = c.m_Height;
        EXPECT_EQ(c.m_Expected, poLayoutArrangement::MainWindowRect(record, area)) << c.m_What;
    }
}

// Only the position may change, never the size, and each axis is corrected by itself: the window
// at -350, 200 gets a new x and keeps its y.
TEST(LayoutGeometry, AWindowOutOfReachIsMovedOntoTheClientAreaKeepingItsSize)
{
    const wxRect area(0, 30, 1600, 970);
    struct Case
    {
        const char* m_What;
        wxRect m_Window;
        wxRect m_Expected;
    };
    // A window past the right or bottom edge is pushed back until it just fits: 1600 - 400 gives x
    // 1200 and 1000 - 300 gives y 700. One wider than the area starts at the left edge instead, as
    // 1600 - 2000 would put it at -400. At x -350 a width of 400 shows 50 pixels, too few to stay;
    // at -250 it shows 150, which is enough.
    const Case cases[] = {
        {"inside stays", wxRect(200, 200, 400, 300), wxRect(200, 200, 400, 300)},
        {"far above and left", wxRect(-2000, -2000, 400, 300), wxRect(0, 30, 400, 300)},
        {"beyond the area", wxRect(5000, 5000, 400, 300), wxRect(1200, 700, 400, 300)},
        {"partly left, reachable, stays", wxRect(-250, 200, 400, 300), wxRect(-250, 200, 400, 300)},
        {"all but a sliver left", wxRect(-350, 200, 400, 300), wxRect(0, 200, 400, 300)},
        {"title bar far above", wxRect(300, -400, 400, 600), wxRect(300, 30, 400, 600)},
        {"larger than the area, on it, stays", wxRect(-100, -50, 2000, 1500), wxRect(-100, -50, 2000, 1500)},
        {"larger than the area, far left", wxRect(-5000, 400, 2000, 500), wxRect(0, 400, 2000, 500)},
        {"small in the far corner", wxRect(1590, 995, 50, 40), wxRect(1550, 960, 50, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_Expected, poLayoutArrangement::KeepOnArea(c.m_Window, area)) << c.m_What;
}

// A number at or above the count becomes the last display, so 3 of 2 gives 1. A negative number
// gives the primary one, so -7 of 3 with primary 2 gives 2. With no displays at all the answer is
// 0 and not -1.
TEST(LayoutGeometry, DisplayNumberIsLoweredToAnExistingDisplayAndBelowZeroIsThePrimary)
{
    struct Case
    {
        int m_Number, m_Count, m_Primary, m_Expected;
    };
    const Case cases[] = {
        {0, 1, 0, 0},   {1, 2, 0, 1},          {3, 2, 0, 1},          {5, 1, 0, 0},
        {-1, 2, 1, 1},  {-7, 3, 2, 2},         {2147483647, 1, 0, 0}, {2147483647, 3, 1, 2},
        {2147483647, 0, 0, 0},
    };
    // A number read from a file is taken at once, however large: the GUI
    // thread must not count down to the displays there are (a hang check,
    // with room for any machine).
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_Expected, poLayoutArrangement::ChooseDisplay(c.m_Number, c.m_Count, c.m_Primary))
            << c.m_Number << " of " << c.m_Count;
    }
    // The limit covers the whole table, which holds the largest int three times, so a step-by-step
    // countdown would add up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// What a record's rectangle means depends on the panel: the main window for "0", the floating
// frame for a floating panel, and a fixed rectangle for other docked panels.
TEST_F(LayoutArrangement, CaptureRecordsTheFloatingFrameForItsPanelAndTheMainWindowForPanelZero)
{
    AddPanel("0", {"Plan", "Stage"});
    AddPanel("1", {"Side"});
    AddPanel("2", {"Float A", "Float B", "Float C"}, true, wxRect(300, 200, 420, 310));
    // Selects "Float C", so the captured index differs from the default of 0. The floating panel
    // is third because its frame was added to the children last.
    Panels()[2]->SetSelection(2);
    wxWindow* floatingFrame = Panels()[2]->GetParent();
    ASSERT_EQ("frame", floatingFrame->GetName());

    poLayout layout("Captured");
    poLayoutArrangement::Capture(layout, m_Manager);

    // "layout2|" is the header wxAuiManager::SavePerspective() writes, so the string is one that
    // LoadPerspective() accepts.
    EXPECT_TRUE(layout.m_Perspective.StartsWith("layout2|"));
    ASSERT_EQ(3u, layout.m_TabPanels.size());
    const poTabPanelInfo& zero = *layout.m_TabPanels[0];
    const poTabPanelInfo& one = *layout.m_TabPanels[1];
    const poTabPanelInfo& two = *layout.m_TabPanels[2];
    EXPECT_EQ("0", zero.Name);
    EXPECT_FALSE(zero.Floating);
    EXPECT_EQ(0, zero.DisplayNr);
    // The whole frame is recorded, not the smaller area the centre panel fills within it.
    EXPECT_EQ(m_Frame->GetRect(), wxRect(zero.PositionX, zero.PositionY, zero.SizeX, zero.SizeY));
    ASSERT_EQ(2u, zero.Tabs.size());
    EXPECT_EQ("Stage", zero.Tabs[1]->Name);

    EXPECT_EQ("1", one.Name);
    EXPECT_FALSE(one.Floating);
    // A panel docked at the side has no window of its own to place, so neither its pane's size nor
    // the frame's shows up here.
    EXPECT_EQ(wxRect(0, 0, 500, 400), wxRect(one.PositionX, one.PositionY, one.SizeX, one.SizeY));

    EXPECT_EQ("2", two.Name);
    EXPECT_TRUE(two.Floating);
    EXPECT_EQ(2, two.SelectedTab);
    EXPECT_EQ(floatingFrame->GetRect(), wxRect(two.PositionX, two.PositionY, two.SizeX, two.SizeY));
    EXPECT_EQ(3u, two.Tabs.size());
}

// Records and perspective work together: the records give the panels, tabs, selection and floating
// place, the perspective says where each pane docks. They are matched by pane name, so "0", "4"
// and "6" must appear in both.
TEST_F(LayoutArrangement, ApplyReplacesEveryPanelAndRestoresTabsSelectionAndFloatingPlace)
{
    poLayout layout("Saved");
    layout.AddTabPanel(PanelRecord("0", {"Plan", "Stage"}, 1));
    poTabPanelInfo floating = PanelRecord("4", {"Truss", "Floor", "Balcony"}, 2);
    floating.Floating = true;
    floating.PositionX = 260;
    floating.PositionY = 180;
    floating.SizeX = 400;
    floating.SizeY = 300;
    layout.AddTabPanel(floating);
    // Beyond the views: the nearest view, not the "+" page.
    layout.AddTabPanel(PanelRecord("6", {"Only", "Last"}, 9));
    // The perspective of such an arrangement: "0" in the centre, "4"
    // floating, "6" at the left.
    {
        // A throwaway frame, never shown, with plain windows in place of tab panels: a perspective
        // stores pane names and placement, not the kind of window.
        wxFrame scratch(nullptr, wxID_ANY, "scratch");
        wxAuiManager manager(&scratch);
        wxWindow* a = new wxWindow(&scratch, wxID_ANY);
        wxWindow* b = new wxWindow(&scratch, wxID_ANY);
        wxWindow* c = new wxWindow(&scratch, wxID_ANY);
        manager.AddPane(a, wxAuiPaneInfo().Name("0").Centre());
        // No floating position is given here, so the 260, 180 checked further down can only come
        // from the record.
        manager.AddPane(b, wxAuiPaneInfo().Name("4").Float().FloatingSize(400, 300));
        manager.AddPane(c, wxAuiPaneInfo().Name("6").Left());
        layout.m_Perspective = manager.SavePerspective();
        // Detaches the manager from the scratch frame while the frame still exists.
        manager.UnInit();
    }

    // What the window shows before: other panels, docked and floating,
    // whose views must go.
    AddPanel("0", {"Old centre"});
    AddPanel("3", {"Old float"}, true, wxRect(500, 400, 300, 200));
    // Weak references turn null once the window is destroyed, so they can be asked later without
    // touching freed memory.
    wxWeakRef<wxWindow> oldView(Panels()[0]->GetPage(0));
    wxWeakRef<wxWindow> oldFloatView(Panels()[1]->GetPage(0));

    ASSERT_TRUE(poLayoutArrangement::Apply(layout, m_Manager));
    // The replaced panels are destroyed with the pending events, not within Apply(), so the checks
    // on them have to wait for this.
    luProcessPendingEvents();

    EXPECT_EQ((std::vector<wxString>{"0", "6", "4"}), PanelNames()) << "the floating one lives in its frame";
    EXPECT_EQ(Panels().size(), Panels(true).size()) << "a retired panel is left";
    EXPECT_EQ(nullptr, oldView.get());
    EXPECT_EQ(nullptr, oldFloatView.get());
    // GetPane() gives back an invalid pane for a name it does not know, and IsOk() is false for
    // that.
    EXPECT_FALSE(m_Manager.GetPane("3").IsOk());

    // A missing pane has a null window and the cast passes the null on, so one assertion after the
    // three lookups catches a missing pane and a wrong window type alike.
    poTabPanel* centre = dynamic_cast<poTabPanel*>(m_Manager.GetPane("0").window);
    poTabPanel* truss = dynamic_cast<poTabPanel*>(m_Manager.GetPane("4").window);
    poTabPanel* only = dynamic_cast<poTabPanel*>(m_Manager.GetPane("6").window);
    ASSERT_TRUE(centre && truss && only);
    EXPECT_EQ((std::vector<wxString>{"Plan", "Stage"}), TabNames(centre));
    EXPECT_EQ(1, centre->GetSelection());
    EXPECT_EQ((std::vector<wxString>{"Truss", "Floor", "Balcony"}), TabNames(truss));
    EXPECT_EQ(2, truss->GetSelection());
    // The record asked for index 9 with two views, so the last view, index 1, is selected; index 2
    // would be the "+" page.
    EXPECT_EQ(1, only->GetSelection());
    EXPECT_TRUE(m_Manager.GetPane("0").IsDocked());
    EXPECT_TRUE(m_Manager.GetPane("6").IsDocked());

    ASSERT_TRUE(m_Manager.GetPane("4").IsFloating());
    wxWindow* floatingFrame = truss->GetParent();
    ASSERT_EQ("frame", floatingFrame->GetName());
    // The window system may carry out a move a little later, so the position is awaited rather
    // than read once.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return floatingFrame->GetPosition() == wxPoint(260, 180); }, 2000))
        << floatingFrame->GetPosition().x << "," << floatingFrame->GetPosition().y;
    EXPECT_EQ(wxColour(150, 150, 150), floatingFrame->GetForegroundColour());
    EXPECT_EQ(wxColour(40, 40, 40), floatingFrame->GetBackgroundColour());
}

// Whatever place a layout records, every window it places can be reached on
// the display: the main window and the floating frames, far off, beyond the
// display, partly off and on a display number that does not exist.
TEST_F(LayoutArrangement, EveryWindowALayoutPlacesCanBeReachedOnTheDisplay)
{
    // The real display is used, so the "beyond" case is built from its edges and holds at any
    // resolution.
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* m_What;
        wxPoint m_Place;
        int m_DisplayNr;
        bool m_Kept; // stays exactly where recorded
    };
    // The last case uses a display number no machine has; it is lowered to the last existing
    // display, and the place, far to the left, still has to end up within reach.
    const Case cases[] = {
        {"inside", wxPoint(260, 180), 0, true},
        {"far above and left", wxPoint(-2000, -2000), 0, false},
        {"beyond the display", wxPoint(area.GetRight() + 3000, area.GetBottom() + 3000), 0, false},
        {"left of the display", wxPoint(-1500, 300), 0, false},
        {"on a display that is not there", wxPoint(-2000, 400), 2147483647, false},
    };
    // Each pass applies onto what the pass before left, so a window last put in one place also has
    // to move properly to the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        poLayout layout("Far");
        poTabPanelInfo centre = PanelRecord("0", {"Plan"});
        centre.DisplayNr = c.m_DisplayNr;
        centre.PositionX = c.m_Place.x;
        centre.PositionY = c.m_Place.y;
        centre.SizeX = 700;
        centre.SizeY = 500;
        layout.AddTabPanel(centre);
        poTabPanelInfo floating = PanelRecord("4", {"Truss"});
        floating.Floating = true;
        floating.DisplayNr = c.m_DisplayNr;
        floating.PositionX = c.m_Place.x;
        floating.PositionY = c.m_Place.y;
        layout.AddTabPanel(floating);
        {
            wxFrame scratch(nullptr, wxID_ANY, "scratch");
            wxAuiManager manager(&scratch);
            wxWindow* a = new wxWindow(&scratch, wxID_ANY);
            wxWindow* b = new wxWindow(&scratch, wxID_ANY);
            manager.AddPane(a, wxAuiPaneInfo().Name("0").Centre());
            manager.AddPane(b, wxAuiPaneInfo().Name("4").Float().FloatingSize(400, 300));
            layout.m_Perspective = manager.SavePerspective();
            manager.UnInit();
        }
        ASSERT_TRUE(poLayoutArrangement::Apply(layout, m_Manager));
        luProcessPendingEvents();
        poTabPanel* truss = dynamic_cast<poTabPanel*>(m_Manager.GetPane("4").window);
        ASSERT_TRUE(truss && m_Manager.GetPane("4").IsFloating());
        wxWindow* floatingFrame = truss->GetParent();
        // Both windows got the same recorded place and must meet the same condition, although one
        // is placed as the main window and the other as a floating frame.
        for (wxWindow* window : {static_cast<wxWindow*>(m_Frame), floatingFrame})
        {
            // The place set is what counts; the server may show it a moment
            // later.
            EXPECT_TRUE(luRunEventLoopUntil(
                [&]
                {
                    const wxRect rect = window->GetRect();
                    const wxRect seen = rect.Intersect(area);
                    if (c.m_Kept)
                        return rect.GetPosition() == c.m_Place;
                    // At least 100 pixels must show in each direction, or the full side if the
                    // window is smaller, and the top may not lie above the area, since the title
                    // bar is what a user drags. A frame of 400 by 300 therefore needs a visible
                    // part of 100 by 100.
                    return seen.width >= std::min(100, rect.width) && seen.height >= std::min(100, rect.height) &&
                           rect.y >= area.y;
                },
                2000))
                << window->GetName() << " at " << window->GetRect().x << "," << window->GetRect().y << " "
                << window->GetRect().width << "x" << window->GetRect().height;
        }
    }
}

// Applying such a layout would otherwise leave the frame with no tab panel at all, so it is
// refused before anything is replaced.
TEST_F(LayoutArrangement, ALayoutWithoutPanelsChangesNothing)
{
    AddPanel("0", {"Plan"});
    poTabPanel* before = Panels()[0];
    poLayout empty("Empty");
    // The perspective is a valid one, so the missing panel records are the sole reason for the
    // refusal.
    empty.m_Perspective = m_Manager.SavePerspective();
    EXPECT_FALSE(poLayoutArrangement::Apply(empty, m_Manager));
    luProcessPendingEvents();
    ASSERT_EQ(1u, Panels().size());
    // The same object, not merely an equal one: the panel was neither rebuilt nor, as the name
    // check shows, retired.
    EXPECT_EQ(before, Panels()[0]);
    EXPECT_EQ("0", before->GetName());
}

// A round trip through Capture() and Apply(), with another arrangement between them so that
// nothing can survive by simply having stayed in place.
TEST_F(LayoutArrangement, CapturedArrangementComesBackAfterAnother)
{
    AddPanel("0", {"Plan", "Stage", "Rig"});
    AddPanel("2", {"Float"}, true, wxRect(320, 240, 400, 300));
    Panels()[0]->SetSelection(2);
    poLayout layout("Back");
    poLayoutArrangement::Capture(layout, m_Manager);

    poLayout other("Other");
    // This layout has panel records but no perspective, and applying it still succeeds.
    other.AddTabPanel(PanelRecord("0", {"Else"}));
    ASSERT_TRUE(poLayoutArrangement::Apply(other, m_Manager));
    luProcessPendingEvents();
    ASSERT_EQ((std::vector<wxString>{"0"}), PanelNames());

    ASSERT_TRUE(poLayoutArrangement::Apply(layout, m_Manager));
    luProcessPendingEvents();
    EXPECT_EQ((std::vector<wxString>{"0", "2"}), PanelNames());
    // Two layouts have been applied by now, and neither may leave a retired panel behind.
    EXPECT_EQ(Panels().size(), Panels(true).size());
    poTabPanel* centre = dynamic_cast<poTabPanel*>(m_Manager.GetPane("0").window);
    ASSERT_NE(nullptr, centre);
    EXPECT_EQ((std::vector<wxString>{"Plan", "Stage", "Rig"}), TabNames(centre));
    EXPECT_EQ(2, centre->GetSelection());
    EXPECT_TRUE(m_Manager.GetPane("2").IsFloating());
    wxWindow* floatingFrame = m_Manager.GetPane("2").window->GetParent();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return floatingFrame->GetPosition() == wxPoint(320, 240); }, 2000));
}

// A tab copied or moved away before a layout is applied waits no more: the
// new panels show "+", not "To here".
TEST_F(LayoutArrangement, ApplyingALayoutEmptiesTheTabClipboard)
{
    for (const int command : {int(poTabPanel::ID_CREATE_COPY), int(poTabPanel::ID_MOVE_TO_OTHER_PANEL)})
    {
        poTabPanel* panel = AddPanel("0", {"Plan", "Stage"});
        panel->SetSelection(1);
        wxCommandEvent menu(wxEVT_MENU, command);
        // ProcessEvent() runs the handler at once, so the clipboard is already filled on the next
        // line.
        panel->GetEventHandler()->ProcessEvent(menu);
        ASSERT_FALSE(g_TabClipboardEmpty) << command;

        poLayout other("Other");
        other.AddTabPanel(PanelRecord("0", {"Else"}));
        other.AddTabPanel(PanelRecord("1", {"More"}));
        ASSERT_TRUE(poLayoutArrangement::Apply(other, m_Manager));
        luProcessPendingEvents();
        EXPECT_TRUE(g_TabClipboardEmpty) << command;
        for (poTabPanel* fresh : Panels())
        {
            // The last page's label follows the clipboard state when the update events run, so
            // they are triggered here instead of waiting for idle time.
            fresh->UpdateWindowUI();
            luProcessPendingEvents();
            EXPECT_EQ("+", fresh->GetPageText(fresh->GetPageCount() - 1)) << command << " " << fresh->GetName();
        }
        for (poTabPanel* fresh : Panels())
        {
            // The manager must forget a pane before its window is destroyed, or it would keep a
            // dangling pointer. It also frees the name "0" for the panel the next command adds.
            m_Manager.DetachPane(fresh);
            fresh->Destroy();
        }
        luProcessPendingEvents();
    }
    // The flag is global and outlives the fixture, so a failed check above must not leave a filled
    // clipboard to later tests.
    g_TabClipboardEmpty = true;
}

// Neither the name "0" nor being docked gives a panel precedence; its place among the frame's
// children decides, and the search stops at the first one.
TEST_F(LayoutArrangement, TabGoesToTheFirstPanelInChildOrderOnly)
{
    // The floating frame of "3" stands before "0" among the children.
    AddPanel("3", {"Float"}, true, wxRect(300, 200, 400, 300));
    AddPanel("0", {"Plan"});
    ASSERT_EQ((std::vector<wxString>{"3", "0"}), PanelNames());
    ASSERT_NE(nullptr, poLayoutArrangement::AddTabToTabPanels(m_Manager, PlanTab("Added")));
    EXPECT_EQ((std::vector<wxString>{"Float", "Added"}), TabNames(Panels()[0]));
    EXPECT_EQ((std::vector<wxString>{"Plan"}), TabNames(Panels()[1]));
}

// The same panels added the other way round: now the docked one comes first and gets the tab.
TEST_F(LayoutArrangement, TabGoesToTheDockedPanelWhenItComesFirst)
{
    AddPanel("0", {"Plan"});
    AddPanel("3", {"Float"}, true, wxRect(300, 200, 400, 300));
    ASSERT_EQ((std::vector<wxString>{"0", "3"}), PanelNames());
    ASSERT_NE(nullptr, poLayoutArrangement::AddTabToTabPanels(m_Manager, PlanTab("Added")));
    EXPECT_EQ((std::vector<wxString>{"Plan", "Added"}), TabNames(Panels()[0]));
    EXPECT_EQ((std::vector<wxString>{"Float"}), TabNames(Panels()[1]));
}

// The choices are "No shortcut" followed by the digits no layout in the pool uses. With 1 and 4
// taken that is one entry plus eight; with all ten taken, the first entry alone. A layout with -1
// has no shortcut and takes nothing away.
TEST_F(LayoutArrangement, SaveDialogOffersTheFreeShortcutsOnItsChoice)
{
    struct Case
    {
        const char* m_What;
        std::vector<int> m_Taken;
        std::vector<wxString> m_Offered;
    };
    const Case cases[] = {
        {"1 and 4 taken",
         {1, 4, -1},
         {"No shortcut", "Ctrl + 0", "Ctrl + 2", "Ctrl + 3", "Ctrl + 5", "Ctrl + 6", "Ctrl + 7", "Ctrl + 8",
          "Ctrl + 9"}},
        {"all taken", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {"No shortcut"}},
    };
    for (const Case& c : cases)
    {
        // Layouts from the case before would still hold their shortcuts, so the pool is emptied
        // first.
        m_Pool.Clear(true, true, false);
        for (int shortcut : c.m_Taken)
        {
            poLayout* taken = new poLayout("Taken");
            taken->SetShortcut(shortcut);
            ASSERT_TRUE(m_Pool.Add(taken, true));
        }
        std::vector<wxString> offered;
        wxString caption, label;
        // A value the control cannot return here, so wxNOT_FOUND at the end proves that the dialog
        // was really looked at.
        int selected = 99;
        // The answer is set before the dialog opens, because SaveLayoutDialog() does not return
        // until the modal dialog is closed. The lambda writes to locals that outlive that call.
        m_Prompt.AnswerModal(
            [&](wxDialog* dialog)
            {
                poStringAndOptionsDialog* ask = dynamic_cast<poStringAndOptionsDialog*>(dialog);
                if (!ask)
                    return wxID_CANCEL;
                caption = ask->GetTitle();
                const wxArrayString items = ask->GetChoice()->GetStrings();
                offered.assign(items.begin(), items.end());
                selected = ask->GetChoice()->GetSelection();
                return wxID_CANCEL;
            });
        const size_t before = m_Pool.GetCount();
        EXPECT_EQ(nullptr, poLayoutArrangement::SaveLayoutDialog(m_Manager, m_Frame)) << c.m_What;
        EXPECT_EQ(before, m_Pool.GetCount()) << c.m_What << ": cancelled adds nothing";
        EXPECT_EQ("New Layout", caption);
        EXPECT_EQ(c.m_Offered, offered) << c.m_What;
        EXPECT_EQ(wxNOT_FOUND, selected) << c.m_What << ": no entry is preselected";
    }
}

// The chosen entry is a position in the list of free shortcuts, not the shortcut itself, and has
// to be translated back.
TEST_F(LayoutArrangement, SavedLayoutTakesTheNameTheChosenShortcutOrNoneAndTheArrangement)
{
    AddPanel("0", {"Plan", "Stage"});
    poLayout* taken = new poLayout("Taken");
    taken->SetShortcut(1);
    ASSERT_TRUE(m_Pool.Add(taken, true));
    struct Case
    {
        const char* m_Name;
        int m_Choice; // -1: none chosen
        int m_Shortcut;
    };
    // With 1 taken the list starts "No shortcut", "Ctrl + 0", "Ctrl + 2", so entry 2 gives
    // shortcut 2, entry 1 gives 0 and entry 0 gives -1, the same as choosing nothing. "Focus"
    // stays in the pool and takes 2 for the later cases, which does not shift the entries they
    // use.
    const Case cases[] = {{"Focus", 2, 2}, {"Wash", -1, -1}, {"Front", 0, -1}, {"Zero", 1, 0}};
    for (const Case& c : cases)
    {
        m_Prompt.AnswerModal(
            [&](wxDialog* dialog)
            {
                poStringAndOptionsDialog* ask = dynamic_cast<poStringAndOptionsDialog*>(dialog);
                if (!ask)
                    return wxID_CANCEL;
                ask->GetTextCtrl()->SetValue(c.m_Name);
                if (c.m_Choice >= 0)
                    ask->GetChoice()->SetSelection(c.m_Choice);
                return wxID_OK;
            });
        poLayout* saved = poLayoutArrangement::SaveLayoutDialog(m_Manager, m_Frame);
        ASSERT_NE(nullptr, saved) << c.m_Name;
        EXPECT_EQ(c.m_Name, saved->GetName());
        EXPECT_EQ(c.m_Shortcut, saved->GetShortcut()) << c.m_Name;
        EXPECT_TRUE(m_Pool.Contains(saved));
        // The layout remembers the manager it was captured from, which its context menu needs for
        // loading and updating.
        EXPECT_EQ(&m_Manager, saved->GetFrameManager());
        ASSERT_EQ(1u, saved->m_TabPanels.size());
        EXPECT_EQ(2u, saved->m_TabPanels[0]->Tabs.size());
    }
}

// The layout's menu commands reach the window side through installed hooks, so this follows the
// way from a menu event to the panels and back into the records.
TEST_F(LayoutArrangement, ContextMenuLoadsAndUpdatesThroughTheInstalledServices)
{
    poLayoutArrangement::InstallHooks(&m_Manager);
    AddPanel("0", {"Plan"});
    poLayout* layout = new poLayout(&m_Manager, "Menu");
    ASSERT_TRUE(m_Pool.Add(layout, true));
    // Nothing called Capture() here: building a layout with a manager already records the
    // arrangement.
    ASSERT_EQ(1u, layout->m_TabPanels.size());

    // Another arrangement; "Load Layout" brings the captured one back.
    poLayout other("Other");
    other.AddTabPanel(PanelRecord("0", {"A", "B"}));
    ASSERT_TRUE(poLayoutArrangement::Apply(other, m_Manager));
    luProcessPendingEvents();
    wxCommandEvent load(wxEVT_MENU, poLayout::poID_LAYOUT_LOAD);
    layout->OnContextMenuCommand(load, m_Frame);
    luProcessPendingEvents();
    ASSERT_EQ(1u, Panels().size());
    EXPECT_EQ((std::vector<wxString>{"Plan"}), TabNames(Panels()[0]));

    // "Update Layout" records what shows now, only that.
    Panels()[0]->AddTabFromInfo(PlanTab("Extra"), -1);
    wxCommandEvent update(wxEVT_MENU, poLayout::poID_LAYOUT_UPDATE);
    layout->OnContextMenuCommand(update, m_Frame);
    // Updating replaces the old records; had it appended to them, there would be two panels now.
    ASSERT_EQ(1u, layout->m_TabPanels.size());
    EXPECT_EQ(2u, layout->m_TabPanels[0]->Tabs.size());

    // Without a frame manager neither does anything.
    poLayout loose("Loose");
    loose.AddTabPanel(PanelRecord("0", {"Never"}));
    loose.OnContextMenuCommand(load, m_Frame);
    loose.OnContextMenuCommand(update, m_Frame);
    luProcessPendingEvents();
    EXPECT_EQ((std::vector<wxString>{"Plan", "Extra"}), TabNames(Panels()[0]));
    EXPECT_EQ(1u, loose.m_TabPanels.size());
    // The hooks were given this fixture's manager, which is gone once the test ends.
    poLayoutArrangement::RemoveHooks();
}

// Destroying a view while one of its handlers is on the call stack would return into a deleted
// object. Apply() therefore only renames and retires the old panel, and the destruction waits for
// the event loop.
TEST_F(LayoutArrangement, APanelReplacedFromInsideItsOwnViewsHandlerOutlivesTheHandler)
{
    AddPanel("0", {"Plan"});
    poTabPanel* old = Panels()[0];
    wxWindow* view = old->GetPage(0);
    wxWeakRef<wxWindow> oldView(view);
    poLayout other("Other");
    other.AddTabPanel(PanelRecord("0", {"New"}));
    bool applied = false;
    wxString nameAfter;
    // As a layout list's context menu would: the command runs inside an
    // event handler of a view that the layout replaces.
    view->Bind(wxEVT_MENU,
               [&](wxCommandEvent&)
               {
                   applied = poLayoutArrangement::Apply(other, m_Manager);
                   // Read inside the handler, right after Apply(): the view still sits in its old
                   // panel, which already carries the retired name.
                   nameAfter = view->GetParent()->GetName();
               });
    wxCommandEvent command(wxEVT_MENU, wxID_ANY);
    // Runs the handler synchronously, so the view's state on return can be checked before any
    // pending event is processed.
    view->GetEventHandler()->ProcessEvent(command);
    ASSERT_TRUE(applied);
    EXPECT_EQ(poLayoutArrangement::kRetiredName, nameAfter);
    EXPECT_NE(nullptr, oldView.get()) << "destroyed while its handler ran";
    luProcessPendingEvents();
    EXPECT_EQ(nullptr, oldView.get());
    // Retired panels are counted too, so a single one means that the old panel itself is gone and
    // not just hidden from the list.
    ASSERT_EQ(1u, Panels(true).size());
    EXPECT_EQ((std::vector<wxString>{"New"}), TabNames(Panels()[0]));
}
