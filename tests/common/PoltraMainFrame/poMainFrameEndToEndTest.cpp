// A technician's path through the main window as the program starts it:
// Add Fixture from the Edit menu through its wizard, the fixture selected
// in the "Fixtures" list, Remove Selected, Enable RDM up to the "RDM Device
// List" tab, and Check Patch. A screenshot of the window is kept after each
// step.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Wizards/poWizardPageSearchFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poTabPanel.h"
#include "common/Wizards/poFixtureWizard.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{
class MainFrameEndToEnd : public poStartedFrameTest, public luWizardSteps
{
protected:
    // Add Fixture from the Edit menu: search "trio", take every default,
    // Finish.
    void AddFixtureThroughTheWizard(const char* screenshot)
    {
        luModalWizardScript script(
            [](luWizard& wizard) { return dynamic_cast<poFixtureWizard*>(&wizard) != nullptr; },
            [this, screenshot](luWizard& wizard)
            {
                luPressWizardButton(wizard, wxID_FORWARD);
                auto* search = Shown<poWizardPageSearchFixture>(wizard);
                ASSERT_NE(search, nullptr);
                Type(search->GetSearchCtrl(), "trio");
                search->RefreshList();
                luClickRow(search->GetList(), 0);
                if (screenshot)
                    Screenshot(&wizard, screenshot);
                for (int page = 0; page < 5; ++page)
                    luPressWizardButton(wizard, wxID_FORWARD);
            });
        Click(poID_ADD_FIXTURE);
        EXPECT_TRUE(script.Ran());
        EXPECT_FALSE(script.TimedOut());
    }
};
} // namespace

TEST_F(MainFrameEndToEnd, AddRemoveEnableRdmAndCheckPatch)
{
    poFilterList* fixtures = poListTabs::FindListTab(m_Frame->GetAuiManager(), "GenericDescription==Fixture");
    ASSERT_NE(nullptr, fixtures);

    AddFixtureThroughTheWizard("e2e_1_add_fixture_wizard");
    ASSERT_EQ(1, fixtures->GetItemCount());
    EXPECT_TRUE(fixtures->IsRowSelected(0));
    Screenshot(m_Frame, "e2e_2_fixture_in_list");

    // Remove Selected: the list and the show are empty again.
    Click(poID_REMOVE_SELECTED);
    EXPECT_EQ(0, fixtures->GetItemCount());
    EXPECT_EQ(0u, g_Pool->Query("GenericDescription==Fixture")->GetCount());
    Screenshot(m_Frame, "e2e_3_removed");

    // Enable RDM from its button; Yes to the question adds the list.
    Click(poID_ENABLE_RDM_TOOL, wxEVT_BUTTON);
    auto* question = dynamic_cast<luMessageDialog*>(m_Frame->GetDialogManager().Find(poID_RDM_LIST_DIALOG));
    ASSERT_NE(nullptr, question);
    Screenshot(question, "e2e_4_rdm_list_question");
    ASSERT_TRUE(luPressButton(question, wxID_YES));
    // The main timer reaps the answer within a second.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return poListTabs::IsListTabShown(m_Frame->GetAuiManager()); }, 3000));
    poFilterList* devices = poListTabs::FindListTab(m_Frame->GetAuiManager(), poListTabs::kRdmDeviceFilter);
    ASSERT_NE(nullptr, devices);
    EXPECT_EQ("RDM Device List", devices->GetName());
    Screenshot(m_Frame, "e2e_5_rdm_device_list");

    // Check Patch of an empty show: the modeless "Patch is ok!".
    Click(poID_CHECK_PATCH);
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));
    wxDialog* ok = nullptr;
    for (wxWindow* window : m_Frame->GetChildren())
    {
        if (window->IsShown() && dynamic_cast<luMessageDialog*>(window) &&
            static_cast<wxDialog*>(window)->GetTitle() == "Check Patch Result")
            ok = static_cast<wxDialog*>(window);
    }
    ASSERT_NE(nullptr, ok);
    Screenshot(ok, "e2e_6_patch_ok");
}

// The fixture that Add Fixture made is the selection (its row is selected,
// the property grid shows it): the control pane shows its panel at the
// next ticks, as it does for any other selection, so that the technician
// can control the new fixture at once. Selecting it again must not be
// needed.
TEST_F(MainFrameEndToEnd, TheFixtureAddedThroughItsWizardShowsItsControlPanel)
{
    poFilterList* fixtures = poListTabs::FindListTab(m_Frame->GetAuiManager(), "GenericDescription==Fixture");
    ASSERT_NE(nullptr, fixtures);
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_NE(nullptr, pane);
    // Once as the first fixture of the show, once beside another one.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        AddFixtureThroughTheWizard(nullptr);
        ASSERT_EQ(round, fixtures->GetItemCount());
        luObjectWithProperties* added = nullptr;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (object->IsSelected() && object->GetValueString("GenericDescription") == "Fixture")
                added = object;
        }
        ASSERT_NE(nullptr, added) << "Add Fixture selects the fixture it made";
        // The pane changes its panel at most once per 100 ms of main-timer
        // time; the deadline only keeps a pane that never changes from
        // hanging the test.
        const bool shown = luRunEventLoopUntil(
            [&]
            {
                return pane->GetCurrentPanel() == static_cast<wxWindow*>(pane->GetFixturePanel()) &&
                       pane->GetShownObject() == static_cast<const wxObject*>(added) &&
                       pane->GetCurrentPanel()->IsShown();
            },
            10000);
        EXPECT_TRUE(shown) << "the control pane did not show the added fixture within 10 s";
        Screenshot(m_Frame, round == 1 ? "e2e_7_first_added_fixture_control_pane"
                                       : "e2e_8_second_added_fixture_control_pane");
        EXPECT_EQ(static_cast<wxWindow*>(pane->GetFixturePanel()), pane->GetCurrentPanel());
        EXPECT_EQ(static_cast<const wxObject*>(added), pane->GetShownObject());
        EXPECT_TRUE(pane->GetCurrentPanel() && pane->GetCurrentPanel()->IsShown());
    }
}
