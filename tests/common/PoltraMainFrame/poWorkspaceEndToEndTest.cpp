// The working surface as a user builds it in the started program: Ctrl+P
// adds a floating panel with a fixture view through the tab wizard, a tab
// of the centre panel is dragged into it, Ctrl+L saves the arrangement as
// a layout on Ctrl+3, Load Default Layout takes the panel away and Ctrl+3
// brings it back where it stood; the tool bar's "Add Tool" makes a tool
// whose button releases the fixtures at the universe's output; the show
// saved and opened again has its layout and its tool back.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Show/poToolObject.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLayoutArrangement.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poTabPanelWizard.h"
#include "common/Views/poToolBar.h"
#include "common/Views/poToolWizard.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
class WorkspaceEndToEnd : public poStartedFrameTest, public luWizardSteps
{
protected:
    void SetUp() override
    {
        poStartedFrameTest::SetUp();
        // The first tick arranges the window as the program starts; it is
        // waited for, so that it cannot come in the middle of the path.
        ASSERT_TRUE(luRunEventLoopUntil([this] { return m_Frame->HasHadFirstTick(); }, 10000));
        luProcessPendingEvents();
    }

    poTabPanel* Panel(const wxString& name)
    {
        wxAuiPaneInfo& pane = m_Frame->GetAuiManager().GetPane(name);
        return pane.IsOk() ? dynamic_cast<poTabPanel*>(pane.window) : nullptr;
    }

    static std::vector<wxString> Captions(const poTabPanel* panel)
    {
        std::vector<wxString> captions;
        for (size_t page = 0; page < panel->GetPageCount(); ++page)
            captions.push_back(panel->GetPageText(page));
        return captions;
    }

    // A key of the main window's keyboard, with the focus in the centre
    // panel's view, as a user presses it there.
    void Key(int key, int modifiers)
    {
        poTabPanel* centre = Panel("0");
        ASSERT_NE(centre, nullptr);
        ASSERT_TRUE(luGdkFocus(centre->GetCurrentPage()));
        ASSERT_TRUE(luGdkKey(centre->GetCurrentPage(), key, modifiers));
        luProcessPendingEvents();
    }

    static wxPoint TabPoint(poTabPanel* panel, int tab) { return luTabPoint(panel, tab); }

    // The source panel's tab dragged with the mouse onto a tab of the target.
    static void Drag(poTabPanel* source, int tab, poTabPanel* target, int onto)
    {
        const wxPoint from = TabPoint(source, tab);
        const wxPoint at = TabPoint(target, onto);
        ASSERT_NE(wxDefaultPosition, from);
        ASSERT_NE(wxDefaultPosition, at);
        luGdkDrag drag(source, from);
        ASSERT_TRUE(drag.IsPressed());
        drag.MoveTo(wxPoint(from.x + 3, from.y));
        // The pointer stays with the source; the point is in its terms.
        drag.MoveTo(source->ScreenToClient(target->ClientToScreen(at)));
        drag.Release();
        luProcessPendingEvents();
        wxTheApp->ProcessIdle();
        luProcessPendingEvents();
    }

    // The restored panel holds the same kinds of view: the dragged list of
    // fixtures, then the fixture view.
    static bool HoldsListAndFixtureView(poTabPanel* panel, const wxString& filter)
    {
        if (!panel || panel->GetPageCount() < 2)
            return false;
        poFilterList* list = dynamic_cast<poFilterList*>(panel->GetPage(0));
        return list && list->GetFilter() == filter && dynamic_cast<poFilterFixtureCanvas*>(panel->GetPage(1));
    }

    // No panel left over by a rearrangement, waiting to be destroyed.
    bool HasRetiredPanel() const { return m_Frame->FindWindow(poLayoutArrangement::kRetiredName) != nullptr; }

    // Levels set on the fixtures (the first channel of the first, the
    // second of the second, ...) reach the universe's output; a click on
    // the tool's button releases them there.
    void SetThenRelease(poUniverse* universe, const std::vector<poFixture*>& fixtures, wxButton* button)
    {
        const int kChannels[] = {0, 4, 8};
        const int kLevels[] = {200, 120, 45};
        ASSERT_EQ(3u, fixtures.size());
        for (size_t i = 0; i < fixtures.size(); ++i)
            fixtures[i]->GetParameterAt(static_cast<int>(i))->SetLevel(kLevels[i], 0);
        ASSERT_TRUE(luRunEventLoopUntil(
            [&]
            {
                for (size_t i = 0; i < 3; ++i)
                {
                    if (universe->GetControlledLevel(kChannels[i]) != kLevels[i])
                        return false;
                }
                return true;
            },
            3000));
        ASSERT_TRUE(luGdkClick(button));
        luProcessPendingEvents();
        EXPECT_TRUE(luRunEventLoopUntil(
            [&]
            {
                for (size_t i = 0; i < 3; ++i)
                {
                    if (universe->GetControlledLevel(kChannels[i]) != -1 ||
                        universe->GetOutputLevels()[kChannels[i]] != 0)
                        return false;
                }
                return true;
            },
            3000))
            << universe->GetControlledLevel(0) << " " << universe->GetControlledLevel(4) << " "
            << universe->GetControlledLevel(8);
        for (size_t i = 0; i < fixtures.size(); ++i)
            EXPECT_EQ(-1, fixtures[i]->GetParameterAt(static_cast<int>(i))->GetControlLevel()) << i;
    }

    std::vector<poFixture*> Fixtures() const
    {
        std::vector<poFixture*> fixtures;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                fixtures.push_back(fixture);
        }
        return fixtures;
    }

    std::vector<poToolObject*> Tools() const
    {
        std::vector<poToolObject*> tools;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poToolObject* tool = dynamic_cast<poToolObject*>(object))
                tools.push_back(tool);
        }
        return tools;
    }

    std::vector<poLayout*> Layouts() const
    {
        luObjectWithPropertiesPool found;
        g_Pool->QueryInto(&found, "GenericDescription==Layout");
        std::vector<poLayout*> layouts;
        for (luObjectWithProperties* object : found)
            layouts.push_back(dynamic_cast<poLayout*>(object));
        return layouts;
    }

    // The tool's button on the tool bar, once the bar shows it.
    wxButton* ToolButton(poToolObject* tool)
    {
        poToolBar* bar = m_Frame->GetPoltraToolBar();
        bar->UpdateIfDirty();
        luProcessPendingEvents();
        poToolButton* button = bar->FindToolObject(tool);
        return button ? button->m_Button : nullptr;
    }
};
} // namespace

TEST_F(WorkspaceEndToEnd, PanelDragLayoutToolSaveAndReopen)
{
    // Three fixtures of three channels on universe 1: channels 1, 4, 7.
    poUniverse* universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_BREVANT);
    ASSERT_NE(universe, nullptr);
    poLibFixture* trio = g_FixtureLibrary->GetLibFixture("Acme", "Trio", "Plain");
    ASSERT_NE(trio, nullptr);
    std::vector<poFixture*> fixtures;
    for (unsigned i = 0; i < 3; ++i)
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(trio);
        fixture->SetFixtureId(i + 1);
        ASSERT_TRUE(g_Pool->Add(fixture, true));
        fixture->GetPatch()->SetPatchFromText(wxString::Format("n1.%u", 1 + 3 * i), nullptr, nullptr);
        fixture->RefreshPatch();
        fixtures.push_back(fixture);
    }

    // Ctrl+P: the tab wizard, answered View, Fixture View, Next to the end.
    poTabPanel* centre = Panel("0");
    ASSERT_NE(centre, nullptr);
    luModalWizardScript addPanel([](luWizard& wizard)
                                 { return dynamic_cast<poTabPanelWizard*>(&wizard) != nullptr; },
                                 [](luWizard& wizard)
                                 {
                                     Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::TabView);
                                     luPressWizardButton(wizard, wxID_FORWARD);
                                     Select(Shown<luWizardPageRadio>(wizard), poTabPanelWizard::ViewFixture);
                                     for (int press = 0; press < 4 && wizard.IsModal(); ++press)
                                         luPressWizardButton(wizard, wxID_FORWARD);
                                 });
    Key('p', wxMOD_CONTROL);
    ASSERT_TRUE(addPanel.Ran());
    poTabPanel* panel = Panel("1");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(m_Frame->GetAuiManager().GetPane(panel).IsFloating());
    ASSERT_EQ((std::vector<wxString>{"Fixture View", "+"}), Captions(panel));
    EXPECT_NE(nullptr, dynamic_cast<poFilterFixtureCanvas*>(panel->GetPage(0)));
    Screenshot(m_Frame, "workspace_1_panel_added");
    Screenshot(wxGetTopLevelParent(panel), "workspace_1_panel_added_floating");

    // A tab of the centre panel dragged onto the fixture view's tab moves
    // in front of it.
    wxWindow* floating = wxGetTopLevelParent(panel);
    floating->Move(m_Frame->GetScreenPosition() + wxPoint(300, 200));
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return floating->GetScreenPosition() == m_Frame->GetScreenPosition() + wxPoint(300, 200); },
        luWaitDeadlineMs));
    const wxString dragged = centre->GetPageText(1);
    poFilterList* draggedList = dynamic_cast<poFilterList*>(centre->GetPage(1));
    ASSERT_NE(draggedList, nullptr);
    const wxString draggedFilter = draggedList->GetFilter();
    const std::vector<wxString> centreTabs = Captions(centre);
    Drag(centre, 1, panel, 0);
    ASSERT_EQ(panel, Panel("1"));
    ASSERT_EQ((std::vector<wxString>{dragged, "Fixture View", "+"}), Captions(panel));
    // Between panels the view is made anew from its tab record.
    EXPECT_TRUE(HoldsListAndFixtureView(panel, draggedFilter));
    std::vector<wxString> centreLeft = centreTabs;
    centreLeft.erase(centreLeft.begin() + 1);
    ASSERT_EQ(centreLeft, Captions(centre));
    const wxPoint place = floating->GetScreenPosition();
    const std::vector<wxString> arranged = Captions(panel);
    Screenshot(floating, "workspace_2_tab_dragged");

    // Ctrl+L: the layout named and put on Ctrl + 3.
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            poStringAndOptionsDialog* ask = dynamic_cast<poStringAndOptionsDialog*>(dialog);
            if (!ask)
                return wxID_CANCEL;
            ask->GetTextCtrl()->SetValue("Rig");
            ask->GetChoice()->SetStringSelection("Ctrl + 3");
            return wxID_OK;
        });
    Key('l', wxMOD_CONTROL);
    ASSERT_EQ(1u, Layouts().size());
    EXPECT_EQ("Rig", Layouts()[0]->GetName());
    EXPECT_EQ(3, Layouts()[0]->GetShortcut());

    // Load Default Layout: the standard arrangement, without the panel.
    Click(poID_LOAD_DEFAULT_LAYOUT);
    luProcessPendingEvents();
    EXPECT_EQ(nullptr, Panel("1"));
    EXPECT_FALSE(HasRetiredPanel());
    ASSERT_NE(nullptr, Panel("0"));
    EXPECT_EQ(centreTabs, Captions(Panel("0")));
    Screenshot(m_Frame, "workspace_3_default_layout");

    // Ctrl+3 brings the panel back with its tabs, where it stood.
    const auto restored = [&]
    {
        poTabPanel* back = Panel("1");
        return back && m_Frame->GetAuiManager().GetPane(back).IsFloating() && Captions(back) == arranged &&
               wxGetTopLevelParent(back)->GetScreenPosition() == place;
    };
    Key('3', wxMOD_CONTROL);
    EXPECT_TRUE(luRunEventLoopUntil(restored, luWaitDeadlineMs));
    ASSERT_NE(nullptr, Panel("1"));
    EXPECT_EQ(arranged, Captions(Panel("1")));
    EXPECT_TRUE(HoldsListAndFixtureView(Panel("1"), draggedFilter));
    EXPECT_EQ(centreLeft, Captions(Panel("0")));
    EXPECT_FALSE(HasRetiredPanel());
    Screenshot(m_Frame, "workspace_4_ctrl3_main");
    Screenshot(wxGetTopLevelParent(Panel("1")), "workspace_4_ctrl3_floating");

    // The tool bar's "Add Tool": Control Fixture(s), All Fixtures, Release,
    // then Next to the end.
    poToolBar* bar = m_Frame->GetPoltraToolBar();
    bar->Rebuild();
    luProcessPendingEvents();
    poToolButton* addTool = bar->FindTool(poID_ADD_TOOL);
    ASSERT_TRUE(addTool && addTool->m_Button);
    luModalWizardScript makeTool([](luWizard& wizard)
                                 { return dynamic_cast<poToolWizard*>(&wizard) != nullptr; },
                                 [](luWizard& wizard)
                                 {
                                     Select(Shown<luWizardPageRadio>(wizard), ToolTypeFixture);
                                     luPressWizardButton(wizard, wxID_FORWARD);
                                     Select(Shown<luWizardPageRadio>(wizard), SelectTypeAll);
                                     luPressWizardButton(wizard, wxID_FORWARD);
                                     Select(Shown<luWizardPageRadio>(wizard), FixtureActionRelease);
                                     for (int press = 0; press < 6 && wizard.IsModal(); ++press)
                                         luPressWizardButton(wizard, wxID_FORWARD);
                                 });
    ASSERT_TRUE(luGdkClick(addTool->m_Button));
    luProcessPendingEvents();
    ASSERT_TRUE(makeTool.Ran());
    ASSERT_EQ(1u, Tools().size());
    poToolObject* tool = Tools()[0];
    EXPECT_EQ(ToolTypeFixture, tool->m_ToolType.GetValueAsInt());
    const wxString toolName = tool->GetName();
    EXPECT_FALSE(toolName.empty());
    wxButton* button = ToolButton(tool);
    ASSERT_NE(nullptr, button);
    Screenshot(m_Frame, "workspace_5_tool_added");

    // Levels set on the fixtures reach the universe's output; the tool's
    // button releases them there.
    SetThenRelease(universe, fixtures, button);
    Screenshot(m_Frame, "workspace_6_tool_released");

    // Save As, a new show (its layouts not kept), then Open of the saved one.
    const wxString path = File("Workspace.pqm");
    m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    m_Prompt.AnswerText(path);
    Click(wxID_SAVEAS);
    ASSERT_EQ(path, m_Frame->GetCurrentFile());
    Click(wxID_NEW);
    luProcessPendingEvents();
    ASSERT_TRUE(Layouts().empty());
    ASSERT_TRUE(Tools().empty());
    m_Prompt.AnswerText(path);
    Click(wxID_OPEN);
    luProcessPendingEvents();
    ASSERT_EQ(path, m_Frame->GetCurrentFile());

    // The arrangement at saving time is back, and so are the layout on 3
    // and the tool with its button, which releases the reopened fixtures.
    ASSERT_NE(nullptr, Panel("1"));
    EXPECT_EQ(arranged, Captions(Panel("1")));
    ASSERT_EQ(1u, Layouts().size());
    EXPECT_EQ("Rig", Layouts()[0]->GetName());
    EXPECT_EQ(3, Layouts()[0]->GetShortcut());
    ASSERT_EQ(1u, Tools().size());
    EXPECT_EQ(ToolTypeFixture, Tools()[0]->m_ToolType.GetValueAsInt());
    EXPECT_EQ(toolName, Tools()[0]->GetName());
    wxButton* reopenedButton = ToolButton(Tools()[0]);
    ASSERT_NE(nullptr, reopenedButton);
    Screenshot(m_Frame, "workspace_7_reopened");
    poUniverse* reopenedUniverse = FindOrCreateUniverse(1, poUNIVERSE_TYPE_BREVANT);
    ASSERT_NE(nullptr, reopenedUniverse);
    SetThenRelease(reopenedUniverse, Fixtures(), reopenedButton);

    // Ctrl+3 still restores the panel after Load Default Layout.
    Click(poID_LOAD_DEFAULT_LAYOUT);
    luProcessPendingEvents();
    ASSERT_EQ(nullptr, Panel("1"));
    Key('3', wxMOD_CONTROL);
    EXPECT_TRUE(luRunEventLoopUntil(restored, luWaitDeadlineMs));
    EXPECT_TRUE(HoldsListAndFixtureView(Panel("1"), draggedFilter));
    EXPECT_FALSE(HasRetiredPanel());
    Screenshot(m_Frame, "workspace_8_reopened_ctrl3_main");
    if (Panel("1"))
        Screenshot(wxGetTopLevelParent(Panel("1")), "workspace_8_reopened_ctrl3_floating");
}
