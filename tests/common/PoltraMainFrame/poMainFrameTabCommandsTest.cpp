// View -> "Add Panel" and "Add Tab": the tab wizard run from the started
// program, the floating panels it adds with the next free numbers, the tab
// it adds to the panel that holds the focus, and nothing where the focus
// is elsewhere or the wizard is cancelled.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Wizard/luWizardPageRadio.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poTabPanelWizard.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/menu.h>

#include <functional>
#include <vector>

namespace
{
// Click and the screenshots come from the started frame, the page handling from the wizard steps;
// what is added here joins the two, so that one call runs a command and answers its wizard.
class MainFrameTabCommands : public poStartedFrameTest, public luWizardSteps
{
protected:
    // The tab panels the frame manager holds, by name.
    poTabPanel* Panel(const wxString& name)
    {
        // An unknown name gives wxAUI's empty pane, whose window is null, and the cast of null is
        // null. So the call serves to ask whether a panel exists, and a pane that holds another
        // kind of window gives null as well.
        return dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane(name).window);
    }

    // Counts by the type of the window, so panes such as the log or the property grid add 0. The
    // tests compare with a count taken before, not with a fixed number.
    size_t CountTabPanels()
    {
        size_t count = 0;
        wxAuiPaneInfoArray& panes = m_Frame->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            count += dynamic_cast<poTabPanel*>(panes[i].window) ? 1 : 0;
        return count;
    }

    // Runs the command and answers the tab wizard it opens with the
    // script; the title the wizard showed is kept.
    bool RunWithWizard(int id, const std::function<void(luWizard&)>& script)
    {
        // The script has to stand ready before Click: a modal wizard holds the caller until it is
        // closed, so code after Click would come too late to answer it. The first function picks
        // the wizard to answer by its type.
        luModalWizardScript answer([](luWizard& wizard)
                                   { return dynamic_cast<poTabPanelWizard*>(&wizard) != nullptr; },
                                   [&](luWizard& wizard)
                                   {
                                       // The title stays until the next wizard replaces it; after
                                       // a command that opened none, the member still holds the
                                       // older title.
                                       m_WizardTitle = wizard.GetTitle();
                                       script(wizard);
                                   });
        Click(id);
        // Also checked when no wizard is expected, so a command that opens nothing must not count
        // as timed out. Whether the script ran is told by the result alone.
        EXPECT_FALSE(answer.TimedOut());
        return answer.Ran();
    }

    // Tab type, then list or view type, then Next to the end.
    static std::function<void(luWizard&)> Choose(int tabType, int kind)
    {
        // Both numbers are captured by value, because the function returned here runs after Choose
        // has ended.
        return [tabType, kind](luWizard& wizard)
        {
            Select(Shown<luWizardPageRadio>(wizard), tabType);
            luPressWizardButton(wizard, wxID_FORWARD);
            // The shown page is asked for again, since Next has replaced the page of the tab type
            // by the one with the list or view types.
            Select(Shown<luWizardPageRadio>(wizard), kind);
            // How many pages follow depends on the choice, so Next is pressed until the wizard has
            // closed. The bound of four presses ends the loop if a page refuses to go on; the
            // wizard is then still open.
            for (int press = 0; press < 4 && wizard.IsModal(); ++press)
                luPressWizardButton(wizard, wxID_FORWARD);
        };
    }

    wxString m_WizardTitle;
};
} // namespace

TEST_F(MainFrameTabCommands, TheCommandsAreEnabled)
{
    wxMenuBar* bar = m_Frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (int id : {poID_ADD_PANEL, poID_ADD_TAB})
    {
        // FindItem gives null for an id that is in no menu, so the assertion has to come before
        // IsEnabled.
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->IsEnabled()) << id;
    }
}

TEST_F(MainFrameTabCommands, AddingAPanelTwiceGivesFloatingPanelsOneAndTwo)
{
    // Panel "0" is there from the start, which makes 1 the next free number.
    ASSERT_NE(Panel("0"), nullptr);
    const size_t before = CountTabPanels();
    struct Step
    {
        const char* name;
        int tabType;
        int kind;
        const char* caption;
    };
    // For a view the kind is a value of the wizard's enum, for a list it is the plain number of
    // the list type: 6 gives Scenes here, and 3 gives Groups in the focus test below.
    const Step kSteps[] = {
        {"1", poTabPanelWizard::TabView, poTabPanelWizard::ViewFixture, "Fixture View"},
        {"2", poTabPanelWizard::TabList, 6, "Scenes"},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(RunWithWizard(poID_ADD_PANEL, Choose(step.tabType, step.kind)));
        EXPECT_EQ("Create new Panel", m_WizardTitle);
        poTabPanel* panel = Panel(step.name);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(m_Frame->GetAuiManager().GetPane(panel).IsFloating());
        EXPECT_TRUE(m_Frame->GetAuiManager().GetPane(panel).IsShown());
        // Asserted, because the next lines read page 0, which an empty panel does not have.
        ASSERT_GE(panel->GetPageCount(), 1u);
        // The caption is held twice, as the name of the page's window and as the text on its tab,
        // and both have to agree.
        EXPECT_EQ(step.caption, panel->GetPage(0)->GetName());
        EXPECT_EQ(step.caption, panel->GetPageText(0));
    }
    EXPECT_NE(nullptr, dynamic_cast<poFilterFixtureCanvas*>(Panel("1")->GetPage(0)));
    poFilterList* scenes = dynamic_cast<poFilterList*>(Panel("2")->GetPage(0));
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ("GenericDescription==Scene", scenes->GetFilter());
    EXPECT_EQ(before + 2, CountTabPanels());
    Screenshot(m_Frame, "add_panel_twice");
    // The floating panels are windows of their own.
    Screenshot(wxGetTopLevelParent(Panel("1")), "add_panel_floating_1");
    Screenshot(wxGetTopLevelParent(Panel("2")), "add_panel_floating_2");
}

TEST_F(MainFrameTabCommands, ACancelledPanelLeavesNothingBehind)
{
    // The children are counted as well as the panes: a panel window that was made but not handed
    // to the frame manager would be missed by CountTabPanels.
    const size_t children = m_Frame->GetChildren().GetCount();
    const size_t before = CountTabPanels();
    ASSERT_TRUE(
        RunWithWizard(poID_ADD_PANEL, [](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); }));
    // wxWidgets may delete windows later than asked, so the pending work is run before the
    // children are counted again.
    luProcessPendingEvents();
    EXPECT_EQ(before, CountTabPanels());
    EXPECT_EQ(children, m_Frame->GetChildren().GetCount());
    // The next panel still takes number 1.
    ASSERT_TRUE(RunWithWizard(poID_ADD_PANEL, Choose(poTabPanelWizard::TabList, 0)));
    EXPECT_NE(Panel("1"), nullptr);
}

TEST_F(MainFrameTabCommands, AddTabAddsToThePanelThatHoldsTheFocus)
{
    poTabPanel* centre = Panel("0");
    ASSERT_NE(centre, nullptr);
    const size_t centreTabs = centre->GetPageCount();

    // Focus in a list of the centre panel: the group list goes there.
    centre->SetSelection(1);
    poFilterList* fixtures = dynamic_cast<poFilterList*>(centre->GetPage(1));
    ASSERT_NE(fixtures, nullptr);
    // The command finds its panel through the focus. If the focus did not arrive, the rest would
    // test something else, so this is an assertion.
    ASSERT_TRUE(luGdkFocus(fixtures->GetList()));
    ASSERT_TRUE(RunWithWizard(poID_ADD_TAB, Choose(poTabPanelWizard::TabList, 3)));
    EXPECT_EQ("Create new tab", m_WizardTitle);
    ASSERT_EQ(centreTabs + 1, centre->GetPageCount());
    poFilterList* groups = nullptr;
    // The new tab is looked for by its filter on every page, so the test does not depend on where
    // the panel inserts it.
    for (size_t page = 0; page < centre->GetPageCount(); ++page)
    {
        poFilterList* list = dynamic_cast<poFilterList*>(centre->GetPage(page));
        groups = list && list->GetFilter() == "GenericDescription==Group" ? list : groups;
    }
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ("Groups", groups->GetName());
    // The added tab also becomes the selected one.
    EXPECT_EQ(centre->FindPage(groups), centre->GetSelection());

    // Focus in a floating panel: the new tab goes there.
    ASSERT_TRUE(RunWithWizard(poID_ADD_PANEL, Choose(poTabPanelWizard::TabList, 0)));
    poTabPanel* floating = Panel("1");
    ASSERT_NE(floating, nullptr);
    // Taken after the panel was made, so its own first page is already in the number and the one
    // more expected below is the added tab.
    const size_t floatingTabs = floating->GetPageCount();
    ASSERT_TRUE(luGdkFocus(floating->GetPage(0)));
    ASSERT_TRUE(RunWithWizard(poID_ADD_TAB, Choose(poTabPanelWizard::TabView, poTabPanelWizard::ViewPlan)));
    // Still the one tab from the first half: the new one went to the floating panel and not to
    // both.
    EXPECT_EQ(centreTabs + 1, centre->GetPageCount());
    ASSERT_EQ(floatingTabs + 1, floating->GetPageCount());
    poFilterCanvas* plan = nullptr;
    for (size_t page = 0; page < floating->GetPageCount(); ++page)
        plan = plan ? plan : dynamic_cast<poFilterCanvas*>(floating->GetPage(page));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ("Plan View", plan->GetName());
    EXPECT_EQ(floating->FindPage(plan), floating->GetSelection());

    // A cancelled wizard adds nothing.
    ASSERT_TRUE(
        RunWithWizard(poID_ADD_TAB, [](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); }));
    EXPECT_EQ(floatingTabs + 1, floating->GetPageCount());
    EXPECT_EQ(centreTabs + 1, centre->GetPageCount());
}

TEST_F(MainFrameTabCommands, AddTabOutsideEveryPanelDoesNothing)
{
    poTabPanel* centre = Panel("0");
    ASSERT_NE(centre, nullptr);
    const size_t tabs = centre->GetPageCount();
    // The property grid lies in the same frame but in no tab panel, so the command has no panel to
    // add to.
    ASSERT_TRUE(luGdkFocus(m_Frame->GetPropertyGrid()));
    // No wizard is expected. The cancelling script is there so that one opened by mistake is
    // closed and fails the test, where it would otherwise keep the modal loop waiting.
    EXPECT_FALSE(
        RunWithWizard(poID_ADD_TAB, [](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); }));
    EXPECT_EQ(tabs, centre->GetPageCount());
}

TEST_F(MainFrameTabCommands, ShowLogStillBringsTheClosedLogBack)
{
    // A panel is added first, so that the log has to come back into a layout that has changed
    // since the start.
    ASSERT_TRUE(RunWithWizard(poID_ADD_PANEL, Choose(poTabPanelWizard::TabList, 0)));
    wxAuiManager& manager = m_Frame->GetAuiManager();
    wxWindow* log = m_Frame->GetLogPanel();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(manager.GetPane(log).IsOk());
    // Hide changes the pane's record alone; the layout follows with Update. The pane stays with
    // the manager, so it can be shown again.
    manager.GetPane(log).Hide();
    manager.Update();
    Click(poID_SHOW_LOG);
    EXPECT_TRUE(manager.GetPane(log).IsShown());
    EXPECT_NE(Panel("1"), nullptr);
}
