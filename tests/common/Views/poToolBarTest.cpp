// The tool-bar pane on the real controls: the grid as the width allows, the
// built-in buttons shown and hidden from the context menu, the enabled
// state kept while a button is not in the grid, user tools added, run,
// edited and deleted, and no button destroyed inside its own click.
#include "common/Views/poToolBar.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"

#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/Views/poToolIcons.h"
#include "common/Views/poToolWizard.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/support/luMenuRecorder.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <map>
#include <set>
#include <vector>

namespace
{
// The eight built-in buttons as the main window adds them: id, label,
// enabled at start, enabled and disabled caption colour.
struct BuiltIn
{
    // The id serves twice: the button's click carries it as its command, and the context menu uses
    // it for the entry that shows or hides the button.
    int id;
    const char* label;
    bool enabled;
    wxColour enabledColour;
    wxColour disabledColour;
};

// These must stand above the table: both are built at start-up in the order written, and the table
// copies the colours.
const wxColour kGrey(150, 150, 150);
const wxColour kRed(180, 0, 0);
const wxColour kGreen(0, 180, 0);

// The order counts. A row's index becomes the tool's number and picks its icon, so Highlight is
// number 2, which is what the hidden list reports for it.
const BuiltIn kBuiltIns[] = {
    {6019, "Update Network Items", false, kRed, kGreen},
    {6017, "Detect sACN Universes", true, kGreen, kRed},
    {6021, "Highlight", true, kGrey, kGrey},
    {6020, "Enable RDM", true, kGrey, kGrey},
    {6083, "RDM Discovery", false, kGrey, kGrey},
    {6084, "RDM Additional Discovery", false, kGrey, kGrey},
    {6047, "Capture Scene", true, kGrey, kGrey},
    {6046, "Add Tool", true, kGrey, kGrey},
};

// Holds a bar with the eight built-in buttons in a real, shown frame, and sends its context menu
// to a recorder that picks an entry. Hiding, showing and relabelling a tool mark the grid as
// dirty; the tests call UpdateIfDirty where the main frame's tick would.
struct ToolBar : poShowContentFixture, luWizardSteps
{
    ToolBar()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Tool bar", wxDefaultPosition, wxSize(500, 900));
        // The bar sits in a panel without a sizer, so that it keeps the size
        // a test gives it.
        wxPanel* holder = new wxPanel(m_Frame);
        m_Bar = new poToolBar(holder, wxID_ANY);
        int number = 0;
        for (const BuiltIn& tool : kBuiltIns)
        {
            m_Bar->AddTool(tool.id, tool.label, poToolIcons::Create(poToolIcon(number)), tool.enabled,
                           tool.enabledColour, tool.disabledColour, number);
            ++number;
        }
        m_Frame->Show();
        SetWidth(80);
        poToolBar::s_PopupMenu = m_Menu.Hook();
    }

    ~ToolBar() override
    {
        // The hook is static, shared by every bar, and comes from m_Menu, which dies with this
        // fixture; it is cleared first so that no later bar calls into a dead recorder.
        poToolBar::s_PopupMenu = nullptr;
        m_Frame->Destroy();
        // Destroy only queues a top-level window for deletion, so events are processed here to let
        // it go before the next test starts.
        luProcessPendingEvents();
    }

    // The bar at that width (and a fixed height), its grid rebuilt.
    void SetWidth(int width)
    {
        // Pending events are processed so that the size change is dealt with before the explicit
        // rebuild, which spares the tests a wait for the tick. The assertion at the end leaves
        // only this method, not the calling test.
        m_Bar->SetSize(0, 0, width, 900);
        luProcessPendingEvents();
        m_Bar->Rebuild();
        ASSERT_EQ(width, m_Bar->GetClientSize().GetWidth());
    }

    // The number of cells in each row of the grid, top to bottom.
    std::vector<int> Rows() const
    {
        // Buttons of one row share their y, and the map keeps its keys sorted, so the counts come
        // out from top to bottom. A tool that is not in the grid has a null button and is passed
        // over.
        std::map<int, int> rows;
        for (size_t i = 0; i < m_Bar->GetToolCount(); ++i)
        {
            if (wxWindow* button = m_Bar->GetTool(i).m_Button)
                ++rows[button->GetPosition().y];
        }
        std::vector<int> counts;
        for (const auto& row : rows)
            counts.push_back(row.second);
        return counts;
    }

    std::vector<wxString> Labels() const
    {
        std::vector<wxString> labels;
        for (size_t i = 0; i < m_Bar->GetToolCount(); ++i)
            labels.push_back(m_Bar->GetTool(i).m_Label);
        return labels;
    }

    poToolObject* AddToolToShow(const wxString& name, unsigned id, unsigned image = 1)
    {
        poToolObject* tool = new poToolObject;
        tool->SetName(name);
        tool->m_Bitmap.SetValue(image);
        tool->SetToolId(id);
        EXPECT_TRUE(m_Pool.Add(tool, true));
        m_Bar->AddToolObject(tool);
        return tool;
    }

    // The handlers have run by the time this returns, so a test can read their results on the next
    // line.
    static void Click(wxWindow* button) { luSendControlEvent(button, wxEVT_BUTTON); }

    wxFrame* m_Frame = nullptr;
    poToolBar* m_Bar = nullptr;
    luMenuRecorder m_Menu;
};
} // namespace

TEST_F(ToolBar, TheWidthGivesTheColumns)
{
    struct Case
    {
        int width;
        int columns;
    };
    // A cell is 70 pixels and a border of 5 on each side.
    const Case kCases[] = {{69, 0}, {70, 1}, {149, 1}, {150, 2}, {160, 2}, {230, 3}, {320, 4}};
    // Neighbouring cells start 80 pixels apart and the outer borders are not counted, so n columns
    // need 80n - 10: two need 150, which is why 149 still gives one.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(c.columns, poToolBar::ColumnsForWidth(c.width));
        SetWidth(c.width);
        const std::vector<int> rows = Rows();
        if (c.columns == 0)
        {
            // Below 70 no cell fits, and then no button is made at all.
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_FALSE(rows.empty());
        // Only the first row must be full: eight buttons in three columns give 3, 3 and 2.
        EXPECT_EQ(c.columns, rows.front());
    }
}

TEST_F(ToolBar, NineButtonsInFourColumnsGiveRowsOfFourFourAndOne)
{
    AddToolToShow("Blackout", 1);
    SetWidth(320);
    EXPECT_EQ((std::vector<int>{4, 4, 1}), Rows());
    // Each cell: its image button, and its caption below in the cell's width.
    const poToolButton& user = m_Bar->GetTool(8);
    ASSERT_NE(nullptr, user.m_Button);
    ASSERT_NE(nullptr, user.m_Text);
    EXPECT_EQ("Blackout", user.m_Text->GetLabel());
    EXPECT_GE(user.m_Text->GetPosition().y, user.m_Button->GetRect().GetBottom());
    EXPECT_EQ(70, user.m_Text->GetSize().GetWidth());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/tool-bar-with-user-tool.png"));
}

TEST_F(ToolBar, HidingHighlightFromTheMenuStoresItsNumber)
{
    SetWidth(320);
    ASSERT_NE(nullptr, m_Bar->FindTool(6021)->m_Button);
    m_Menu.Choose(m_Bar, 6021);
    // Every built-in button has its entry, checked while shown.
    std::vector<wxString> shows;
    for (const wxString& label : m_Menu.m_Labels)
    {
        if (label.StartsWith("Show "))
            shows.push_back(label);
    }
    EXPECT_EQ(8u, shows.size());
    EXPECT_EQ("Show Highlight", shows[2]);

    const wxArrayInt hidden = m_Bar->GetHiddenTools();
    ASSERT_EQ(1u, hidden.size());
    // The list holds the number given to AddTool, not the id 6021.
    EXPECT_EQ(2, hidden[0]);
    EXPECT_TRUE(m_Bar->IsDirty());
    // The menu only marks the change; the button goes when the grid is built, and seven are left
    // for rows of 4 and 3.
    m_Bar->UpdateIfDirty();
    EXPECT_EQ(nullptr, m_Bar->FindTool(6021)->m_Button);
    EXPECT_EQ((std::vector<int>{4, 3}), Rows());

    // Chosen again it comes back; hidden by a layout, all of that number go.
    m_Menu.Choose(m_Bar, 6021);
    EXPECT_TRUE(m_Bar->GetHiddenTools().empty());
    // Hidden as 5 then 0 but reported as 0 then 5: the list follows the order of the tools, not of
    // the calls.
    m_Bar->HideTool(5);
    m_Bar->HideTool(0);
    const wxArrayInt layout = m_Bar->GetHiddenTools();
    ASSERT_EQ(2u, layout.size());
    EXPECT_EQ(0, layout[0]);
    EXPECT_EQ(5, layout[1]);
    m_Bar->ShowAllBuiltInTools();
    EXPECT_TRUE(m_Bar->GetHiddenTools().empty());
}

TEST_F(ToolBar, AGridBuiltNowIsNotBuiltAgainByTheNextTick)
{
    // A change marks the grid for the main frame's next tick; a rebuild
    // made meanwhile (a new width) already shows it, and the tick must not
    // replace the buttons again under a click that is on its way.
    SetWidth(320);
    m_Menu.Choose(m_Bar, 6021);
    ASSERT_TRUE(m_Bar->IsDirty());
    m_Bar->Rebuild();
    EXPECT_FALSE(m_Bar->IsDirty());
    // A rebuild makes new buttons, so an unchanged pointer shows that the tick left the grid
    // alone.
    const wxBitmapButton* built = m_Bar->FindTool(6019)->m_Button;
    ASSERT_NE(nullptr, built);
    m_Bar->UpdateIfDirty();
    EXPECT_EQ(built, m_Bar->FindTool(6019)->m_Button);
}

TEST_F(ToolBar, EnablingShowsTheStateInButtonAndCaptionColour)
{
    poToolButton* update = m_Bar->FindTool(6019);
    ASSERT_NE(nullptr, update->m_Button);
    EXPECT_FALSE(update->m_Button->IsEnabled());
    EXPECT_EQ(kGreen, update->m_Text->GetForegroundColour());
    // This works on the live button at once: the record's pointers are read again without a
    // rebuild in between.
    m_Bar->EnableTool(6019, true);
    EXPECT_TRUE(update->m_Button->IsEnabled());
    EXPECT_EQ(kRed, update->m_Text->GetForegroundColour());
    EXPECT_TRUE(m_Bar->IsToolEnabled(6019));
}

TEST_F(ToolBar, AHiddenButtonComesBackWithTheStateSetMeanwhile)
{
    struct Case
    {
        const char* what;
        int id;
        bool enable;
        wxColour caption;
    };
    // The first two rows are set to the opposite of their starting state and have swapped colours,
    // so red is right for both: enabled for 6019, disabled for 6017.
    const Case kCases[] = {
        {"enabled while hidden", 6019, true, kRed},
        {"disabled while hidden", 6017, false, kRed},
        {"grey enabled", 6083, true, kGrey},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_Menu.Choose(m_Bar, c.id); // hide
        m_Bar->UpdateIfDirty();
        ASSERT_EQ(nullptr, m_Bar->FindTool(c.id)->m_Button);
        // There is no button to act on now, so the state has to be kept in the record, from which
        // the next grid takes it.
        m_Bar->EnableTool(c.id, c.enable);
        m_Menu.Choose(m_Bar, c.id); // show
        m_Bar->UpdateIfDirty();
        const poToolButton* record = m_Bar->FindTool(c.id);
        ASSERT_NE(nullptr, record->m_Button);
        EXPECT_EQ(c.enable, record->m_Button->IsEnabled());
        EXPECT_EQ(c.caption, record->m_Text->GetForegroundColour());
    }
}

TEST_F(ToolBar, AToolNamedWithAnAmpersandShowsItUnderItsButton)
{
    // In a control's label a single ampersand marks the access key and is not shown, so the name
    // has to be escaped for the caption. GetLabelText takes such marks out, and a bare "&" would
    // be missing from its result.
    poToolObject* tool = AddToolToShow("Smoke & Haze", 1);
    SetWidth(320);
    const poToolButton* record = m_Bar->FindToolObject(tool);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->m_Text);
    // The caption wraps within its cell.
    wxString shown = record->m_Text->GetLabelText();
    shown.Replace("\n", " ");
    EXPECT_EQ("Smoke & Haze", shown);
}

TEST_F(ToolBar, OnlyAUserToolsButtonOffersDeleteAndEdit)
{
    poToolObject* tool = AddToolToShow("Blackout", 1);
    SetWidth(320);
    struct Case
    {
        const char* what;
        wxWindow* window;
        bool offered;
    };
    // The buttons are looked up after SetWidth, since its rebuild replaces them; the menu is
    // opened with wxID_NONE, which chooses nothing, so they stay valid through the loop.
    const Case kCases[] = {
        {"built-in button", m_Bar->FindTool(6021)->m_Button, false},
        {"empty space", m_Bar, false},
        {"user tool", m_Bar->FindToolObject(tool)->m_Button, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_Menu.Choose(c.window, wxID_NONE);
        const std::set<wxString> labels(m_Menu.m_Labels.begin(), m_Menu.m_Labels.end());
        EXPECT_EQ("Add Tool", m_Menu.m_Labels.front());
        EXPECT_EQ(c.offered, labels.count("Delete Tool") == 1);
        EXPECT_EQ(c.offered, labels.count("Edit Tool") == 1);
        EXPECT_EQ(c.offered ? tool : nullptr, m_Bar->GetContextTool());
        // No entry to hide a user tool.
        EXPECT_EQ(0u, labels.count("Show Blackout"));
        EXPECT_EQ(1u, labels.count("Show Add Tool"));
    }
}

TEST_F(ToolBar, RemovingTheToolObjectsLeavesTheEightInOrder)
{
    const std::vector<wxString> builtIn = Labels();
    poToolObject* first = AddToolToShow("One", 1);
    poToolObject* second = AddToolToShow("Two", 2);
    EXPECT_EQ(10u, m_Bar->GetToolCount());
    m_Bar->RemoveToolObjects();
    EXPECT_EQ(builtIn, Labels());
    // The tools stay in the show.
    EXPECT_TRUE(m_Pool.Contains(first));
    EXPECT_TRUE(m_Pool.Contains(second));
    // And their going later is no business of the bar's any more.
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ(builtIn, Labels());
}

TEST_F(ToolBar, ClickingAUserToolRunsIt)
{
    const std::vector<poFixture*> spots = AddSpots({3, 1}, true);
    // A level is set first so that the release has something to undo; the control layer reads -1
    // afterwards.
    for (poFixture* spot : spots)
        spot->GetParameterAt(0)->SetLevel(200, 0);
    poToolObject* tool = AddToolToShow("All Release", 1);
    tool->m_ToolType.SetValue(ToolTypeFixture);
    tool->m_SelectType.SetValue(SelectTypeAll);
    tool->m_FixtureAction.SetValue(FixtureActionRelease);
    SetWidth(160);
    // The frame hears the click too, as of every button.
    int heard = 0;
    // Bound on the bar's parent: the click gets there only if the bar passes on the event it also
    // handles itself, and a count of 1 rules out a second delivery.
    m_Bar->GetParent()->Bind(wxEVT_BUTTON, [&heard](wxCommandEvent&) { ++heard; });
    Click(m_Bar->FindToolObject(tool)->m_Button);
    EXPECT_EQ(1, heard);
    for (poFixture* spot : spots)
        EXPECT_EQ(-1, spot->GetParameterAt(0)->GetLayerLevel(LayerControl));
}

TEST_F(ToolBar, AButtonIsNotDestroyedInsideItsOwnClick)
{
    SetWidth(160);
    poToolButton* capture = m_Bar->FindTool(6047);
    wxWindow* before = capture->m_Button;
    wxWindow* during = nullptr;
    // The frame's command rebuilds the bar (as the main timer may while a
    // wizard of the command is open).
    m_Bar->GetParent()->Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent&)
        {
            // This runs inside the button's own event, and deleting the button now would return
            // into a dead object. The rebuild is therefore put off, and pending events carry it
            // out after the click.
            m_Bar->MarkDirty();
            m_Bar->UpdateIfDirty();
            during = capture->m_Button;
        },
        6047);
    Click(before);
    EXPECT_EQ(before, during);
    luProcessPendingEvents();
    EXPECT_NE(nullptr, capture->m_Button);
    EXPECT_NE(before, capture->m_Button);
}

TEST_F(ToolBar, DeleteToolTakesItOutOfTheShowWithNotice)
{
    poToolObject* tool = AddToolToShow("Blackout", 1);
    SetWidth(160);
    // A watcher of the pool, as the lists are.
    std::vector<int> notices;
    wxEvtHandler watcher;
    watcher.Bind(luEVT_POOL_CHANGED,
                 [&notices](wxCommandEvent& event) { notices.push_back(event.GetInt()); });
    m_Pool.AddReference(&watcher);
    m_Menu.Choose(m_Bar->FindToolObject(tool)->m_Button, poToolBar::ID_DELETE_TOOL);
    // The watcher lives on the stack, so the pool must let go of it before the test ends.
    m_Pool.RemoveReference(&watcher);
    EXPECT_FALSE(notices.empty());
    EXPECT_TRUE(All<poToolObject>().empty());
    EXPECT_EQ(8u, m_Bar->GetToolCount());
    EXPECT_EQ(nullptr, m_Bar->GetContextTool());
    m_Bar->UpdateIfDirty();
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), Rows());
}

TEST_F(ToolBar, AToolDeletedElsewhereLosesItsButton)
{
    poToolObject* tool = AddToolToShow("Blackout", 1);
    SetWidth(160);
    // The removal does not come from the bar's own menu, so the bar has to learn of it by notice.
    // Its record goes at once, while the grid is only marked for the next tick.
    m_Pool.Remove(tool, true, true, true);
    EXPECT_EQ(8u, m_Bar->GetToolCount());
    EXPECT_TRUE(m_Bar->IsDirty());
}

TEST_F(ToolBar, AddToolFromTheMenuGivesAButtonThatRunsTheTool)
{
    const std::vector<poFixture*> spots = AddSpots({3, 1}, true);
    poToolObject* existing = AddToolToShow("First", 1);
    // "First" stays in the show without a button, so its id 1 is still taken and the new tool gets
    // 2.
    m_Bar->RemoveToolObjects();
    SetWidth(160);
    // Choosing the entry below blocks until the wizard closes, so the script is armed beforehand;
    // the first function recognises the wizard, the second answers it.
    luModalWizardScript driver(
        [](luWizard& wizard) { return dynamic_cast<poToolWizard*>(&wizard) != nullptr; },
        [](luWizard& wizard)
        {
            // All fixtures, Release, no image, no options, the name proposed.
            for (int page = 0; page < 5; ++page)
                luPressWizardButton(wizard, wxID_FORWARD);
            auto* name = dynamic_cast<luWizardPageTextCtrl*>(luCurrentWizardPage(wizard));
            // An expectation with an if, not an assertion: returning early would skip the Finish
            // press and leave the wizard open.
            EXPECT_NE(nullptr, name);
            if (name)
                EXPECT_EQ("All Release", name->GetTextCtrl()->GetValue());
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        });
    m_Menu.Choose(m_Bar, poToolBar::ID_ADD_TOOL);
    EXPECT_TRUE(driver.Ran());
    const std::vector<poToolObject*> tools = All<poToolObject>();
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(existing, tools[0]);
    poToolObject* made = tools[1];
    EXPECT_EQ(2u, made->GetToolId());
    EXPECT_EQ("All Release", made->GetName());
    ASSERT_NE(nullptr, m_Bar->FindToolObject(made));
    // The record exists at once, but its button only once the grid is built, so this must come
    // before the click.
    m_Bar->UpdateIfDirty();
    for (poFixture* spot : spots)
        spot->GetParameterAt(0)->SetLevel(200, 0);
    Click(m_Bar->FindToolObject(made)->m_Button);
    for (poFixture* spot : spots)
        EXPECT_EQ(-1, spot->GetParameterAt(0)->GetLayerLevel(LayerControl));
}

TEST_F(ToolBar, EditToolRelabelsItsButton)
{
    poToolObject* tool = AddToolToShow("Old", 1);
    SetWidth(160);
    luModalWizardScript driver(
        [](luWizard& wizard) { return dynamic_cast<poToolWizard*>(&wizard) != nullptr; },
        [](luWizard& wizard)
        {
            for (int page = 0; page < 5; ++page)
                luPressWizardButton(wizard, wxID_FORWARD);
            auto* name = dynamic_cast<luWizardPageTextCtrl*>(luCurrentWizardPage(wizard));
            EXPECT_NE(nullptr, name);
            if (name)
            {
                // An edit starts with the tool's own name, not the proposed one.
                EXPECT_EQ("Old", name->GetTextCtrl()->GetValue());
                Type(name, "New");
            }
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        });
    m_Menu.Choose(m_Bar->FindToolObject(tool)->m_Button, poToolBar::ID_EDIT_TOOL);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ("New", tool->GetName());
    EXPECT_EQ("New", m_Bar->FindToolObject(tool)->m_Label);
    EXPECT_TRUE(m_Bar->IsDirty());
    m_Bar->UpdateIfDirty();
    EXPECT_EQ("New", m_Bar->FindToolObject(tool)->m_Text->GetLabel());
}

TEST_F(ToolBar, AToolRenamedInThePropertyGridRelabelsItsButton)
{
    poToolObject* tool = AddToolToShow("Old", 1, 0);
    SetWidth(160);
    m_Bar->UpdateIfDirty();
    EXPECT_FALSE(m_Bar->IsDirty());
    tool->m_Name.SetValue("Renamed");
    tool->m_Bitmap.SetValue(6);
    // As the grid announces an edit.
    tool->Send(luEVT_PROPERTY_CHANGED, nullptr, 0, wxEmptyString);
    const poToolButton* record = m_Bar->FindToolObject(tool);
    EXPECT_EQ("Renamed", record->m_Label);
    EXPECT_TRUE(m_Bar->IsDirty());
    m_Bar->UpdateIfDirty();
    EXPECT_EQ("Renamed", record->m_Text->GetLabel());
    // The lock image, not the empty one.
    const wxImage image = record->m_Bitmap.ConvertToImage();
    // GetAlpha gives null for an image without alpha, so this is asserted before the pixels are
    // read.
    ASSERT_TRUE(image.HasAlpha());
    int opaque = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        opaque += image.GetAlpha()[i] > 128 ? 1 : 0;
    EXPECT_GT(opaque, 10);
}
