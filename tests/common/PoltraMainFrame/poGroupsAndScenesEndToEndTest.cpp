// Groups and scenes as a user reaches them in the started program: Record
// Group and Capture Scene over two patched fixtures, a group list and a
// scene list each one Add Tab away, the scene selected there shows its
// control panel, whose Play and Release reach the levels of the universe,
// and the group selected there selects its fixtures.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/ControlPanel/poControlPanelScene.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poTabPanelWizard.h"
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/spinctrl.h>

namespace
{
class GroupsAndScenesEndToEnd : public poStartedFrameTest, public luWizardSteps
{
protected:
    // Add Tab on the centre panel (the focus in its first view), answered
    // List, the list type, Next to the end; the list it added.
    poFilterList* AddListTab(int listType)
    {
        poTabPanel* centre = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
        if (!centre || !luGdkFocus(centre->GetPage(0)))
            return nullptr;
        const size_t before = centre->GetPageCount();
        luModalWizardScript answer([](luWizard& wizard)
                                   { return dynamic_cast<poTabPanelWizard*>(&wizard) != nullptr; },
                                   [listType](luWizard& wizard)
                                   {
                                       luPressWizardButton(wizard, wxID_FORWARD);
                                       Select(Shown<luWizardPageRadio>(wizard), listType);
                                       for (int press = 0; press < 3 && wizard.IsModal(); ++press)
                                           luPressWizardButton(wizard, wxID_FORWARD);
                                   });
        Click(poID_ADD_TAB);
        if (!answer.Ran() || centre->GetPageCount() != before + 1)
            return nullptr;
        for (size_t page = 0; page < centre->GetPageCount(); ++page)
        {
            poFilterList* list = dynamic_cast<poFilterList*>(centre->GetPage(page));
            if (list && list->GetFilter() == poTabPanelWizard::GetListTypeCondition(listType))
                return list;
        }
        return nullptr;
    }

    static void ClickRow(poFilterList* list, long row) { luClickRow(list->GetList(), row); }

    void Press(wxWindow* panel, int id)
    {
        wxButton* button = dynamic_cast<wxButton*>(panel->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
};
} // namespace

TEST_F(GroupsAndScenesEndToEnd, RecordCaptureListPlayAndRelease)
{
    poUniverse* universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_BREVANT);
    ASSERT_NE(universe, nullptr);
    poLibFixture* trio = g_FixtureLibrary->GetLibFixture("Acme", "Trio", "Plain");
    ASSERT_NE(trio, nullptr);
    poFixture* fixtures[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        fixtures[i] = new poFixture;
        fixtures[i]->SetLibFixture(trio);
        fixtures[i]->SetFixtureId(static_cast<unsigned>(i + 1));
        ASSERT_TRUE(g_Pool->Add(fixtures[i], true));
        fixtures[i]->GetPatch()->SetPatchFromText(wxString::Format("n1.%d", 1 + 3 * i), nullptr, nullptr);
        fixtures[i]->RefreshPatch();
        fixtures[i]->SetSelected(true, true, 0);
    }
    fixtures[0]->GetParameterAt(0)->SetLevel(200, 0);
    fixtures[1]->GetParameterAt(2)->SetLevel(77, 0);
    // What the capture records is the live level, once the fixtures
    // reached it.
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            return fixtures[0]->GetParameterAt(0)->GetLiveLevel() == 200 &&
                   fixtures[1]->GetParameterAt(2)->GetLiveLevel() == 77;
        },
        luWaitDeadlineMs));

    // Record Group: OK on the name offered.
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    Click(poID_RECORD_GROUP);
    ASSERT_EQ(1u, g_Pool->Query("GenericDescription==Group")->GetCount());
    poGroup* group = dynamic_cast<poGroup*>(g_Pool->Query("GenericDescription==Group")->GetLast());
    ASSERT_NE(group, nullptr);

    // Capture Scene, finished on its defaults.
    luModalWizardScript capture([](luWizard& wizard)
                                { return dynamic_cast<poTabPanelWizard*>(&wizard) == nullptr; },
                                [](luWizard& wizard)
                                {
                                    for (int page = 0; page < 6 && wizard.IsModal(); ++page)
                                        luPressWizardButton(wizard, wxID_FORWARD);
                                });
    Click(poID_CAPTURE_SCENE);
    ASSERT_TRUE(capture.Ran());
    ASSERT_EQ(1u, g_Pool->Query("GenericDescription==Scene")->GetCount());
    poScene* scene = dynamic_cast<poScene*>(g_Pool->Query("GenericDescription==Scene")->GetLast());
    ASSERT_NE(scene, nullptr);

    // The lists of groups and of scenes, one Add Tab each.
    poFilterList* groups = AddListTab(3);
    ASSERT_NE(groups, nullptr);
    poFilterList* scenes = AddListTab(6);
    ASSERT_NE(scenes, nullptr);
    ASSERT_EQ(1, groups->GetItemCount());
    EXPECT_EQ(group, groups->GetRowObject(0));
    ASSERT_EQ(1, scenes->GetItemCount());
    EXPECT_EQ(scene, scenes->GetRowObject(0));
    Screenshot(m_Frame, "groups_scenes_1_lists");

    // The scene selected in its list shows its control panel.
    poControlPanel* pane = m_Frame->GetControlPanel();
    // The fixtures selected for the capture lose their selection to it.
    ClickRow(scenes, 0);
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return pane->GetScenePanel() && pane->GetCurrentPanel() == pane->GetScenePanel(); },
        luWaitDeadlineMs));
    poControlPanelScene* panel = pane->GetScenePanel();
    EXPECT_EQ(scene, panel->GetScene());
    Screenshot(m_Frame, "groups_scenes_2_scene_panel");

    // Without a fade, Release frees the fixtures, Play brings the captured
    // levels back to the universe and Release frees them again.
    panel->GetFadeSpin()->SetValue(0);
    const auto released = [&]
    {
        return fixtures[0]->GetParameterAt(0)->GetControlLevel() == -1 &&
               fixtures[1]->GetParameterAt(2)->GetControlLevel() == -1 &&
               universe->GetControlledLevel(0) != 200 && universe->GetControlledLevel(5) != 77;
    };
    Press(panel, poControlPanelScene::ID_RELEASE);
    ASSERT_TRUE(luRunEventLoopUntil(released, luWaitDeadlineMs));
    Press(panel, poControlPanelScene::ID_PLAY);
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] { return universe->GetControlledLevel(0) == 200 && universe->GetControlledLevel(5) == 77; },
        luWaitDeadlineMs))
        << universe->GetControlledLevel(0) << " " << universe->GetControlledLevel(5);
    Press(panel, poControlPanelScene::ID_RELEASE);
    EXPECT_TRUE(luRunEventLoopUntil(released, luWaitDeadlineMs))
        << universe->GetControlledLevel(0) << " " << universe->GetControlledLevel(5);

    // The group selected in its list selects its fixtures.
    g_Pool->DeselectAll(true);
    ASSERT_FALSE(fixtures[0]->IsSelected());
    poTabPanel* centre = dynamic_cast<poTabPanel*>(groups->GetParent());
    ASSERT_NE(centre, nullptr);
    centre->SetSelection(static_cast<size_t>(centre->FindPage(groups)));
    ClickRow(groups, 0);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return fixtures[0]->IsSelected() && fixtures[1]->IsSelected(); },
                                    luWaitDeadlineMs));
    Screenshot(m_Frame, "groups_scenes_3_group_selected");
}
