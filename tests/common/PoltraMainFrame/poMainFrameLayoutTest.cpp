// The main window's layouts as a user meets them: Save Layout with a
// shortcut, Ctrl+digit bringing an arrangement back, Update Layout, the
// layouts and the current arrangement in a saved and reopened show, the
// preferences' default-layout file with Load Default Layout and start-up,
// and "Show Control Panel" refreshing a shown pane.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poLayoutArrangement.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poToolBar.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

namespace
{
// Drives the main frame through its menu commands, file calls and preferences dialog, and compares
// what its tab panels show before and after. The usual path is to take a snapshot with State(),
// disturb the window with Rearrange(), bring an arrangement back and expect an equal snapshot.
// Snapshots hold plain values, not panel pointers, so they can still be compared after the panels
// were replaced or the frame was closed. The fixture runs the first tick before each test body; a
// test that reopens the frame has to call StartUp() again.
poTabInfo PlanTab(const wxString& name)
{
    poTabInfo tab;
    tab.Type = "poFilterCanvas";
    tab.Name = name;
    return tab;
}

// The infos are owned by the local list and die with it, so the names are copied out. Their order
// is the order GetTabInfos gives, and comparisons of snapshots depend on it.
std::vector<wxString> TabNames(const poTabPanel* panel)
{
    poTabInfoList infos;
    panel->GetTabInfos(infos);
    std::vector<wxString> names;
    for (const std::unique_ptr<poTabInfo>& info : infos)
        names.push_back(info->Name);
    return names;
}

// What the window's tab panels show: per panel, in child order, its name,
// its tabs and its selected page.
struct PanelState
{
    wxString m_Name;
    std::vector<wxString> m_Tabs;
    int m_Selected;
    // Whether a panel floats and where it stands is not part of the comparison; tests that care
    // about either check it separately.
    bool operator==(const PanelState& other) const
    {
        return m_Name == other.m_Name && m_Tabs == other.m_Tabs && m_Selected == other.m_Selected;
    }
};

// Lets a failed comparison print readable panels: panel "1" with tabs Truss and Floor and the
// second one selected gives "{1: Truss Floor @1}". It has to stay in the namespace of PanelState,
// where GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const PanelState& state)
{
    out << "{" << state.m_Name << ":";
    for (const wxString& tab : state.m_Tabs)
        out << " " << tab;
    return out << " @" << state.m_Selected << "}";
}

class MainFrameLayouts : public poMainFrameFixture
{
protected:
    // The base comes first because StartUp() already works on m_Frame.
    void SetUp() override
    {
        poMainFrameFixture::SetUp();
        StartUp();
    }

    // The first tick arranges the window as the program starts (the
    // standard layout, or the default-layout file when it is to be used);
    // done here, so that it cannot come in the middle of a test.
    void StartUp()
    {
        // The tick handler is called directly instead of waiting for a timer, then the events it
        // may have posted are worked off, so the test body begins with a settled window.
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
    }

    // Panels with the retired name are left out unless asked for. Tests compare the counts with
    // and without them: equal counts mean that no retired panel is left among the frame's
    // children.
    std::vector<poTabPanel*> Panels(bool withRetired = false) const
    {
        std::vector<poTabPanel*> panels;
        for (poTabPanel* panel : poTabPanel::FindTabPanels(m_Frame->GetChildren()))
        {
            if (withRetired || panel->GetName() != poLayoutArrangement::kRetiredName)
                panels.push_back(panel);
        }
        return panels;
    }

    // The order of the panels counts too: the same panels in another child order make an unequal
    // snapshot.
    std::vector<PanelState> State() const
    {
        std::vector<PanelState> state;
        for (poTabPanel* panel : Panels())
            state.push_back({panel->GetName(), TabNames(panel), panel->GetSelection()});
        return state;
    }

    // Gives null for a name the manager doesn't know, since wxAUI then answers with its null pane,
    // whose window is null. Callers here use the result unchecked, so they must ask for a name
    // that exists.
    poTabPanel* Panel(const wxString& name) const
    {
        return dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane(name).window);
    }

    // A floating panel of plan-view tabs, as Add Panel makes one.
    poTabPanel* AddFloatingPanel(const std::vector<wxString>& tabs)
    {
        poTabPanel* panel = new poTabPanel(m_Frame, wxID_ANY, "1000");
        // The name must be free among the frame's panels, because tests find the pane by it later:
        // beside the centre "0", the first floating panel becomes "1" and the next "2".
        panel->SetName(poTabPanel::GetUnusedName(m_Frame));
        for (const wxString& tab : tabs)
            panel->AddTabFromInfo(PlanTab(tab), -1);
        m_Frame->AddPane(panel);
        luProcessPendingEvents();
        return panel;
    }

    // The pool is asked afresh on each call, so the list reflects layouts just added, read or
    // dropped. Tests index into it and rely on its order. The pointers are used after the local
    // result pool is gone and become stale once another show replaces the layouts.
    std::vector<poLayout*> Layouts() const
    {
        luObjectWithPropertiesPool found;
        g_Pool->QueryInto(&found, "GenericDescription==Layout");
        std::vector<poLayout*> layouts;
        for (luObjectWithProperties* object : found)
            layouts.push_back(dynamic_cast<poLayout*>(object));
        return layouts;
    }

    // Changes every part of the arrangement a layout holds: the centre's
    // tabs and selection, the floating panels and the window's place.
    void Rearrange()
    {
        // This layout lives on the stack and is not added to the pool, so Layouts() doesn't count
        // it and no shortcut can reach it.
        poLayout other("Other");
        poTabPanelInfo centre;
        // One panel with a single tab is the whole list: floating panels are absent from it and so
        // go away, and the centre loses its former tabs and selection.
        centre.Name = "0";
        centre.PositionX = -1;
        centre.PositionY = -1;
        centre.AddTab(PlanTab("Elsewhere"));
        other.AddTabPanel(centre);
        // The current perspective is reused, so the layout differs from what is showing by its
        // list of panels.
        other.m_Perspective = m_Frame->GetAuiManager().SavePerspective();
        ASSERT_TRUE(poLayoutArrangement::Apply(other, m_Frame->GetAuiManager()));
        luProcessPendingEvents();
        m_Frame->SetSize(wxRect(80, 90, 820, 560));
        luProcessPendingEvents();
    }
};
} // namespace

TEST_F(MainFrameLayouts, LayoutMenuEntriesAreEnabledWithTheirShortcuts)
{
    wxMenuBar* bar = m_Frame->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsEnabled(poID_SAVE_LAYOUT));
    // The ids of both groups run on from their first one, so the digit is the offset: n = 3 is the
    // entry that must carry "Ctrl+3".
    for (int n = 0; n < 10; ++n)
    {
        wxMenuItem* load = bar->FindItem(poID_LOAD_LAYOUT_FIRST + n);
        wxMenuItem* update = bar->FindItem(poID_UPDATE_LAYOUT_FIRST + n);
        ASSERT_TRUE(load && update);
        EXPECT_TRUE(load->IsEnabled()) << n;
        EXPECT_TRUE(update->IsEnabled()) << n;
        // GetAccel() returns a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<wxAcceleratorEntry> accelerator(load->GetAccel());
        ASSERT_TRUE(accelerator) << n;
        EXPECT_EQ(wxString::Format("Ctrl+%d", n), accelerator->ToString()) << n;
    }
}

TEST_F(MainFrameLayouts, CtrlDigitRestoresPanelsTabsSelectionsFloatingPlaceAndWindow)
{
    poTabPanel* floating = AddFloatingPanel({"Truss", "Floor"});
    floating->SetSelection(1);
    // A floating pane is reparented into a small frame of its own; that frame, not the panel, has
    // the screen position to move.
    wxWindow* floatingFrame = floating->GetParent();
    ASSERT_EQ("frame", floatingFrame->GetName());
    floatingFrame->Move(310, 220);
    Panel("0")->SetSelection(2);
    m_Frame->Maximize(false);
    m_Frame->SetSize(wxRect(40, 50, 1100, 720));
    // The window system may carry out moves and resizes later. Saving before they have arrived
    // would record the old geometry and make the later comparison meaningless.
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] {
            return floatingFrame->GetPosition() == wxPoint(310, 220) &&
                   m_Frame->GetSize() == wxSize(1100, 720);
        },
        luWaitDeadlineMs));
    const std::vector<PanelState> saved = State();
    const wxRect savedWindow = m_Frame->GetRect();
    ASSERT_EQ(2u, saved.size());

    SaveLayout("Rig", "Ctrl + 3");
    ASSERT_EQ(1u, Layouts().size());
    EXPECT_EQ(3, Layouts()[0]->GetShortcut());
    EXPECT_EQ("Rig", Layouts()[0]->GetName());

    const wxImage before = luGrabWindow(m_Frame);
    Rearrange();
    // Without a real change here, the restore below would pass even if the command did nothing.
    ASSERT_NE(saved, State());

    Command(poID_LOAD_LAYOUT_FIRST + 3);
    EXPECT_EQ(saved, State());
    EXPECT_EQ(Panels().size(), Panels(true).size()) << "a retired panel is left";
    EXPECT_TRUE(m_Frame->GetAuiManager().GetPane("1").IsFloating());
    // Looked up again by name, because loading a layout may have replaced the panel and its
    // floating frame; the pointers from before the load must not be used.
    wxWindow* restoredFrame = Panel("1")->GetParent();
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        { return restoredFrame->GetPosition() == wxPoint(310, 220) && m_Frame->GetRect() == savedWindow; },
        luWaitDeadlineMs))
        << "floating at " << restoredFrame->GetPosition().x << "," << restoredFrame->GetPosition().y
        << ", window " << m_Frame->GetRect().x << "," << m_Frame->GetRect().y << " "
        << m_Frame->GetRect().width << "x" << m_Frame->GetRect().height;

    // The two pictures are not compared with each other. The later one must merely not be blank,
    // and both are kept for a person to look at.
    const wxImage after = luGrabWindow(m_Frame);
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    EXPECT_FALSE(luImageIsBlank(after));
    const wxString dir = luArtifactDir() + wxFileName::GetPathSeparator();
    EXPECT_TRUE(before.SaveFile(dir + "layout_before_apply.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(after.SaveFile(dir + "layout_after_apply.png", wxBITMAP_TYPE_PNG));
}

TEST_F(MainFrameLayouts, ShortcutCommandsTakeTheFirstLayoutInPoolOrderAndIgnoreAFreeDigit)
{
    SaveLayout("Standard", "Ctrl + 3");
    const std::vector<PanelState> standard = State();
    Rearrange();
    const std::vector<PanelState> other = State();
    // The second layout on 3 is made by editing the property.
    SaveLayout("Second", "Ctrl + 4");
    // Now both layouts sit on digit 3 with different arrangements: "Standard" holds the first one
    // and "Second" the rearranged one, so the next load shows which of them wins.
    Layouts()[1]->SetShortcut(3);

    Command(poID_LOAD_LAYOUT_FIRST + 3);
    EXPECT_EQ(standard, State());
    Command(poID_LOAD_LAYOUT_FIRST + 5);
    EXPECT_EQ(standard, State()) << "no layout on 5";

    // Update Layout #3 records what shows now into the first on 3 only.
    Rearrange();
    Command(poID_UPDATE_LAYOUT_FIRST + 3);
    // The window already shows the arrangement just recorded, so it is moved back to the standard
    // one first; otherwise the next load would prove nothing.
    Command(poID_LOAD_DEFAULT_LAYOUT);
    ASSERT_EQ(standard, State());
    Command(poID_LOAD_LAYOUT_FIRST + 3);
    EXPECT_EQ(other, State());
    Command(poID_UPDATE_LAYOUT_FIRST + 5);
    EXPECT_EQ(2u, Layouts().size());
}

TEST_F(MainFrameLayouts, SavedShowGivesBackItsLayoutsPanelOrderHiddenToolsAndArrangement)
{
    poToolBar* tools = m_Frame->GetPoltraToolBar();
    AddFloatingPanel({"Truss"});
    AddFloatingPanel({"Floor", "Balcony"});
    tools->HideTool(2);
    tools->HideTool(5);
    SaveLayout("Three panels", "Ctrl + 1");
    // The tools are shown again after the first layout recorded 2 and 5 as hidden. An empty hidden
    // list after reopening then means that reading a layout leaves the tool bar alone.
    tools->ShowAllBuiltInTools();
    Rearrange();
    SaveLayout("One panel", "");
    const std::vector<PanelState> current = State();
    ASSERT_EQ(2u, Layouts().size());
    std::vector<wxString> order;
    for (const std::unique_ptr<poTabPanelInfo>& panel : Layouts()[0]->m_TabPanels)
        order.push_back(panel->Name);
    ASSERT_EQ((std::vector<wxString>{"0", "1", "2"}), order);

    ASSERT_TRUE(m_Frame->SaveFile(File("Layouts.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    // Moves the window away from the saved arrangement, so that equality after reopening shows the
    // file brought it back.
    Command(poID_LOAD_DEFAULT_LAYOUT);
    ASSERT_NE(current, State());
    ASSERT_TRUE(m_Frame->OpenFile(File("Layouts.pqm")));
    luProcessPendingEvents();

    // The arrangement at saving time is back.
    EXPECT_EQ(current, State());
    ASSERT_EQ(2u, Layouts().size());
    poLayout* three = Layouts()[0];
    EXPECT_EQ("Three panels", three->GetName());
    EXPECT_EQ(1, three->GetShortcut());
    EXPECT_EQ("One panel", Layouts()[1]->GetName());
    EXPECT_EQ(-1, Layouts()[1]->GetShortcut());
    std::vector<wxString> reread;
    for (const std::unique_ptr<poTabPanelInfo>& panel : three->m_TabPanels)
        reread.push_back(panel->Name);
    EXPECT_EQ(order, reread);
    EXPECT_EQ((std::vector<int>{2, 5}), three->GetHiddenTools());
    // Reading the layouts hid nothing; applying does.
    EXPECT_TRUE(tools->GetHiddenTools().empty());
    Command(poID_LOAD_LAYOUT_FIRST + 1);
    // Copied into a std::vector below so that it can be compared with the expected list.
    const wxArrayInt hidden = tools->GetHiddenTools();
    EXPECT_EQ((std::vector<int>{2, 5}), std::vector<int>(hidden.begin(), hidden.end()));
    EXPECT_EQ(3u, State().size());
}

TEST_F(MainFrameLayouts, NewShowWithoutKeepingLayoutsThenOpeningTakesTheShowsLayouts)
{
    SaveLayout("In file", "Ctrl + 2");
    ASSERT_TRUE(m_Frame->SaveFile(File("Kept.pqm")));
    SaveLayout("Not in file", "Ctrl + 7");
    // The answer has to be queued before the call, since the question is asked while OpenFile is
    // still running.
    m_Prompt.AnswerMessage(wxID_NO);
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    EXPECT_TRUE(Layouts().empty());
    ASSERT_TRUE(m_Frame->OpenFile(File("Kept.pqm")));
    ASSERT_EQ(1u, Layouts().size());
    EXPECT_EQ("In file", Layouts()[0]->GetName());
    EXPECT_EQ(2, Layouts()[0]->GetShortcut());
    // A layout read from a file must also be tied to this window's manager, not just carry its
    // name and shortcut.
    EXPECT_EQ(&m_Frame->GetAuiManager(), Layouts()[0]->GetFrameManager());
}

// Opening a show builds the views of its own arrangement only: no view is
// made while it is read that its arrangement then throws away. A show
// without an arrangement, or with one that names no panel, gets the
// standard one.
TEST_F(MainFrameLayouts, OpeningAShowBuildsOnlyTheViewsItsArrangementShows)
{
    AddFloatingPanel({"Truss"});
    Panel("0")->SetSelection(2);
    const std::vector<PanelState> arranged = State();
    ASSERT_TRUE(m_Frame->SaveFile(File("Arranged.pqm")));
    Command(poID_LOAD_DEFAULT_LAYOUT);
    const std::vector<PanelState> standard = State();
    ASSERT_NE(arranged, standard);

    // A section read before the arrangement counts the views alive then.
    size_t viewsWhileRead = 0;
    // Registers a section that does nothing but count, giving a look at the window in the middle
    // of reading.
    poShowFile::RegisterReader("ViewsProbe",
                               [this, &viewsWhileRead](wxXmlNode*) { viewsWhileRead = Panels().size(); });
    struct Case
    {
        const char* m_Name;
        const char* m_Arrangement; // null: the file's own
        std::vector<PanelState> m_Shown;
    };
    const Case cases[] = {
        {"own arrangement", nullptr, arranged},
        {"no arrangement", "", standard},
        {"an arrangement of no panel", "<Layout name=\"Current\"/>", standard},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(File("Arranged.pqm")));
        wxXmlNode* root = document.GetRoot();
        // Placed before the first child, so that the probe is read ahead of the arrangement
        // section.
        root->InsertChild(new wxXmlNode(wxXML_ELEMENT_NODE, "ViewsProbe"), root->GetChildren());
        // Null keeps the file's own section, an empty text removes it, and any other text replaces
        // it.
        if (c.m_Arrangement)
        {
            for (wxXmlNode* section = root->GetChildren(); section; section = section->GetNext())
            {
                if (section->GetName() != "CurrentLayout")
                    continue;
                // RemoveChild only unlinks the node, so it is deleted by hand. The loop must stop
                // right after, because its step would read the deleted node.
                root->RemoveChild(section);
                delete section;
                break;
            }
            if (*c.m_Arrangement)
            {
                wxXmlDocument layout;
                wxStringInputStream text(wxString("<CurrentLayout>") + c.m_Arrangement + "</CurrentLayout>");
                ASSERT_TRUE(layout.Load(text));
                // DetachRoot hands the node over to the caller, so it outlives the small document
                // and belongs to the show's tree from here on.
                root->AddChild(layout.DetachRoot());
            }
        }
        const wxString path = File(wxString::Format("Case %s.pqm", c.m_Name));
        ASSERT_TRUE(document.Save(path));
        Rearrange();
        // Neither 0 nor 1, so a probe that was not called fails the check instead of passing on
        // the previous case's count.
        viewsWhileRead = 99;
        ASSERT_TRUE(m_Frame->OpenFile(path));
        luProcessPendingEvents();
        // With its own arrangement the show must have no panel yet when the probe runs; in the two
        // other cases the standard layout's single centre panel is already there.
        EXPECT_EQ(c.m_Arrangement ? 1u : 0u, viewsWhileRead);
        EXPECT_EQ(c.m_Shown, State());
        EXPECT_EQ(Panels().size(), Panels(true).size());
    }
    // The probe writes to a local variable through a reference, so it must not stay registered
    // once the test returns.
    poShowFile::RegisterReader("ViewsProbe", nullptr);
}

TEST_F(MainFrameLayouts, SaveCurrentWritesPanelsAndTabsThatLoadDefaultLayoutAndStartUpBringBack)
{
    AddFloatingPanel({"Truss", "Floor"});
    Panel("0")->SetSelection(1);
    const std::vector<PanelState> saved = State();
    const wxString path = File("Default.pqm");
    // Queued before the click, as the handler asks for the file name while the event is being
    // processed.
    m_Prompt.AnswerText(path);
    poSettingsDialog* settings = m_Frame->GetSettingsDialog();
    ASSERT_NE(nullptr, settings);
    wxCommandEvent click(wxEVT_BUTTON, poSettingsDialog::poID_SAVE_CURRENT_LAYOUT);
    click.SetEventObject(settings);
    settings->GetEventHandler()->ProcessEvent(click);

    EXPECT_EQ(path, settings->m_DefaultLayoutText->GetValue());
    {
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(path));
        const wxXmlNode* current = document.GetRoot()->GetChildren();
        ASSERT_TRUE(current && current->GetName() == "CurrentLayout");
        std::vector<std::unique_ptr<poLayout>> read = poLayout::ReadLayouts(current);
        ASSERT_EQ(1u, read.size());
        EXPECT_EQ("Current", read[0]->GetName());
        ASSERT_EQ(2u, read[0]->m_TabPanels.size());
        EXPECT_EQ(4u, read[0]->m_TabPanels[0]->Tabs.size()) << "the standard centre's views";
        EXPECT_EQ(2u, read[0]->m_TabPanels[1]->Tabs.size());
        EXPECT_TRUE(read[0]->m_TabPanels[1]->Floating);
    }

    // The preferences close with the file and "use it" chosen.
    settings->m_UseDefaultLayoutCheck->SetValue(true);
    // SavePages is what carries the dialog's values into the globals; both are checked because
    // Load Default Layout and start-up depend on them.
    settings->SavePages();
    ASSERT_EQ(path, g_DefaultLayoutLocation);
    ASSERT_TRUE(g_UseDefaultLayout);

    // Load Default Layout.
    Rearrange();
    Command(poID_LOAD_DEFAULT_LAYOUT);
    EXPECT_EQ(saved, State());

    // Start-up with UseDefaultLayout: the first tick arranges the window.
    CloseFrame();
    // A new frame has not had its first tick, so StartUp() is called again below. The globals are
    // checked first, to tell a lost setting from a layout that was not applied.
    OpenFrame();
    ASSERT_EQ(path, g_DefaultLayoutLocation);
    ASSERT_TRUE(g_UseDefaultLayout);
    StartUp();
    EXPECT_EQ(saved, State());
    EXPECT_EQ(Panels().size(), Panels(true).size());
}

TEST_F(MainFrameLayouts, ABrokenDefaultLayoutFileChangesNothing)
{
    const std::vector<PanelState> before = State();
    const wxString path = File("Broken.pqm");
    // The elements are never closed, so the XML parser rejects the file as a whole.
    luFileBytes::Write(path, "<Poltra version=\"4.0\"><CurrentLayout><Layout>");
    g_DefaultLayoutLocation = path;
    Command(poID_LOAD_DEFAULT_LAYOUT);
    EXPECT_EQ(before, State());
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(MainFrameLayouts, ShowControlPanelRefreshesTheShownPane)
{
    poUniverse* universe = new poUniverse;
    universe->SetName("Stage");
    ASSERT_TRUE(g_Pool->Add(universe, true));
    universe->SetSelected(true, true, 0);
    luProcessPendingEvents();
    poControlPanel* panel = m_Frame->GetControlPanel();
    ASSERT_TRUE(m_Frame->GetAuiManager().GetPane(panel).IsShown());
    // The pane is shown from the start and stays so; the second round makes sure that a repeated
    // command refreshes again, and exactly once.
    for (int i = 0; i < 2; ++i)
    {
        const int before = panel->GetUpdateCount();
        wxCommandEvent show(wxEVT_MENU, poID_SHOW_CONTROL_PANEL);
        m_Frame->GetEventHandler()->ProcessEvent(show);
        EXPECT_EQ(before + 1, panel->GetUpdateCount()) << "time " << i;
    }
}

// The tool pane is fitted to the built-in buttons: forty user tools scroll
// in it, and the property grid and the control panel beside it keep their
// room when a layout is loaded.
TEST_F(MainFrameLayouts, ManyUserToolsLeaveThePanesBesideTheToolBarTheirRoom)
{
    m_Frame->SetSize(wxSize(1200, 700));
    luProcessPendingEvents();
    poToolBar* bar = m_Frame->GetPoltraToolBar();
    for (int i = 0; i < 40; ++i)
    {
        poToolObject* tool = new poToolObject;
        // The free id is worked out from the pool, so each tool has to be added before the next
        // one asks; otherwise two tools could get the same id.
        tool->SetToolId(poToolObject::NextFreeToolId(g_Pool));
        tool->SetName(wxString::Format("Tool %d", i + 1));
        ASSERT_TRUE(g_Pool->Add(tool, true));
        bar->AddToolObject(tool);
    }
    Command(poID_LOAD_DEFAULT_LAYOUT);
    // Sizing may take idle time and posted events, and one round can cause work for the next, so a
    // few rounds let the panes settle before they are measured.
    for (int i = 0; i < 3; ++i)
    {
        wxTheApp->ProcessIdle();
        bar->UpdateIfDirty();
        luProcessPendingEvents();
    }
    wxAuiManager& manager = m_Frame->GetAuiManager();
    for (wxWindow* window : {static_cast<wxWindow*>(m_Frame->GetPropertyGrid()),
                             static_cast<wxWindow*>(m_Frame->GetControlPanel())})
    {
        const wxAuiPaneInfo& pane = manager.GetPane(window);
        ASSERT_TRUE(pane.IsOk()) << window->GetName();
        ASSERT_TRUE(pane.IsShown()) << window->GetName();
        // The pane's rectangle is the room the manager gave it, the window's size below is what it
        // really took; both must be more than nothing.
        EXPECT_GT(pane.rect.height, 0) << window->GetName();
        EXPECT_GT(window->GetSize().y, 0) << window->GetName();
    }
    // A minimum height as large as the client area would mean that the pane demands room for all
    // its buttons instead of scrolling them.
    EXPECT_LT(manager.GetPane(bar).min_size.y, m_Frame->GetClientSize().y) << "the bar scrolls";
}
