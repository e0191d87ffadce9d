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
};
} // namespace

TEST_F(MainFrameEndToEnd, AddRemoveEnableRdmAndCheckPatch)
{
    poFilterList* fixtures = poListTabs::FindListTab(m_Frame->GetAuiManager(), "GenericDescription==Fixture");
    ASSERT_NE(nullptr, fixtures);

    // Add Fixture: search "trio", take every default, Finish.
    luModalWizardScript script([](luWizard& wizard) { return dynamic_cast<poFixtureWizard*>(&wizard) != nullptr; },
                               [this](luWizard& wizard)
                               {
                                   luPressWizardButton(wizard, wxID_FORWARD);
                                   auto* search = Shown<poWizardPageSearchFixture>(wizard);
                                   ASSERT_NE(search, nullptr);
                                   Type(search->GetSearchCtrl(), "trio");
                                   search->RefreshList();
                                   luClickRow(search->GetList(), 0);
                                   Screenshot(&wizard, "e2e_1_add_fixture_wizard");
                                   for (int page = 0; page < 5; ++page)
                                       luPressWizardButton(wizard, wxID_FORWARD);
                               });
    Click(poID_ADD_FIXTURE);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.TimedOut());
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
