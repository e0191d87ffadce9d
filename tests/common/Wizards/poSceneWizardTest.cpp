// The scene wizard: its pages as the fixture choice leads, the fixtures each
// choice records, the ID a scene gets, and the wizard run through "Capture
// Scene", "Create Scene" and a scene's "Update Scene".
#include "common/Wizards/poSceneWizard.h"

#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "tests/support/luWizardSteps.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace
{
// Tests the scene wizard in two ways: some tests set its choices directly and read the pages or
// scene it makes, others press through it modally as a user would. Each test starts with four
// fixtures in a deliberately unsorted pool, so the expected lists show whether a result follows
// pool order. Scripts run while the wizard is open and leave flags and page IDs in locals, which
// the test checks after the wizard has closed. The scene update runner is shared static state,
// cleared for each test and put back afterwards.
struct SceneWizard : poShowContentFixture, luWizardSteps
{
    SceneWizard() : m_RunnerBefore(poScene::SetUpdateRunner(nullptr))
    {
        m_Universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        // Pool order 3, 1, 12, 2.
        m_Spots = AddSpots({3, 1, 12, 2}, true);
    }

    ~SceneWizard() override { poScene::SetUpdateRunner(m_RunnerBefore); }

    // Hands its result back through a pointer, since it is called within a script that returns
    // nothing. A blank image counts as not saved, and then no file is written.
    static void Screenshot(wxWizard& wizard, const wxString& name, bool* saved)
    {
        // Events still queued are handled first, so that the page just shown is the one grabbed.
        luProcessPendingEvents();
        const wxImage image = luGrabWindow(&wizard);
        *saved = !luImageIsBlank(image) && image.SaveFile(luArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG);
    }

    // The fixture IDs of the scene's records, in record order.
    static std::vector<int32_t> Recorded(const poScene* scene)
    {
        // The order is kept, so a comparison with the result checks the recording order as well as
        // the members.
        std::vector<int32_t> ids;
        for (const auto& record : scene->GetSceneFixtures())
            ids.push_back(record->m_FixtureID);
        return ids;
    }

    poUniverse* m_Universe = nullptr;
    // Indexed by pool position, not by ID: m_Spots[0] is fixture 3, [1] is 1, [2] is 12 and [3] is
    // 2.
    std::vector<poFixture*> m_Spots;

private:
    // Whatever runner was set before the test, handed back by SetUpdateRunner when the constructor
    // cleared it.
    poScene::UpdateRunner m_RunnerBefore;
};

// Runs the script on the next scene wizard shown modally by code the test
// calls (a command that makes its own wizard).
struct NextSceneWizard : luModalWizardScript
{
    // The first lambda accepts a wizard only if it is a poSceneWizard, which is what makes the
    // static_cast in the second one valid. The script is copied into that lambda, so the argument
    // need not outlive the constructor.
    explicit NextSceneWizard(std::function<void(poSceneWizard&)> script)
        : luModalWizardScript([](luWizard& wizard) { return dynamic_cast<poSceneWizard*>(&wizard) != nullptr; },
                              [script](luWizard& wizard) { script(static_cast<poSceneWizard&>(wizard)); })
    {
    }
};
} // namespace

// With no scene the first ID is 1. With scenes 2 and 5 the next is 6: the gaps at 1, 3 and 4 are
// not filled.
TEST_F(SceneWizard, ANewSceneTakesTheIdAboveTheHighest)
{
    EXPECT_EQ(poSceneWizard::GetNextSceneID(), 1);
    AddScene(2);
    AddScene(5);
    EXPECT_EQ(poSceneWizard::GetNextSceneID(), 6);
    // Groups have IDs of their own, which do not count.
    AddGroup(40);
    EXPECT_EQ(poSceneWizard::GetNextSceneID(), 6);
}

TEST_F(SceneWizard, ThePagesFollowTheFixtureChoice)
{
    // Group 3 named "Front" gives the item page its entry "3: Front", that is ID, colon, name.
    AddGroup(3, {1}, "Front");
    struct Case
    {
        bool update;
        int selection;
        std::vector<int> chain;
        int firstPageEntries;
        // Empty where the chain has no item page 6003; the check of that page is then skipped.
        wxString itemLabel;
    };
    // Only the group and single choices put page 6003 between the first page and 6002. An update
    // has a fifth entry on the first page, "same as original", and starts on it.
    const Case kCases[] = {
        {false, SceneSelectAll, {6001, 6002, 6004}, 4, ""},
        {false, SceneSelectGroup, {6001, 6003, 6002, 6004}, 4, "3: Front"},
        {false, SceneSelectSingle, {6001, 6003, 6002, 6004}, 4, "3: New Fixture"},
        {false, SceneSelectSelected, {6001, 6002, 6004}, 4, ""},
        {true, SceneSelectSameAsOriginal, {6001, 6002, 6004}, 5, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.selection);
        // Declared before the wizard, so it is destroyed after the wizard that was given its
        // address.
        poScene existing("Old");
        poSceneWizard wizard(nullptr, c.update ? &existing : nullptr);
        EXPECT_EQ(wizard.GetTitle(), c.update ? "Update Scene" : "Add Scene");
        EXPECT_EQ(wizard.IsUpdate(), c.update);
        EXPECT_EQ(wizard.GetSelection(), c.update ? SceneSelectSameAsOriginal : SceneSelectAll);
        // The choice has to be made before the pages are built, because the chain is laid out from
        // it.
        wizard.SetSelection(c.selection);
        luWizardPage* first = wizard.CreatePage(luWizard::StartId, nullptr);
        EXPECT_EQ(luWizardChainIds(first), c.chain);
        auto* radio = dynamic_cast<luWizardPageRadio*>(first);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(static_cast<int>(radio->GetRadioBox()->GetCount()), c.firstPageEntries);
        EXPECT_EQ(radio->GetRadioBox()->GetSelection(), c.selection);
        // The wizard already holds the first entry as its chosen item although the page was never
        // shown or touched. For a single fixture that is ID 3, the first in the pool and not the
        // lowest.
        if (!c.itemLabel.empty())
        {
            auto* item = dynamic_cast<luWizardPageChoice*>(first->GetNextPage());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetChoice()->GetString(0), c.itemLabel);
            EXPECT_EQ(wizard.GetSelectedItem(), c.itemLabel);
        }
    }
}

TEST_F(SceneWizard, EachChoiceRecordsItsFixturesInPoolOrder)
{
    // Two groups named alike: the one chosen counts, by its ID; a fixture
    // listed twice is recorded once.
    AddGroup(3, {2, 1, 2, 77}, "Front");
    AddGroup(7, {12}, "Front");
    AddGroup(9, {}, "");
    // Selected in the order 12, 3, but the last case expects {3, 12}: pool order decides, not the
    // order of selecting.
    m_Spots[2]->SetSelected(true, false, 0); // 12
    m_Spots[0]->SetSelected(true, false, 0); // 3
    struct Case
    {
        int selection;
        const char* item;
        std::vector<int32_t> recorded;
    };
    // Group 3 lists 2, 1, 2, 77 and gives {1, 2}: pool order, one entry for 2, and nothing for 77,
    // which is no fixture in the pool. An item with an unknown ID, no number, no text or a number
    // too large for 64 bits gives an empty scene and no error. "12: Spot" shows that the ID alone
    // finds the fixture, whose label elsewhere reads "New Fixture".
    const Case kCases[] = {
        {SceneSelectAll, "", {3, 1, 12, 2}},
        {SceneSelectGroup, "3: Front", {1, 2}},
        {SceneSelectGroup, "7: Front", {12}},
        {SceneSelectGroup, "9: ", {}},
        {SceneSelectGroup, "", {}},
        {SceneSelectGroup, "44: Front", {}},
        {SceneSelectGroup, "x: Front", {}},
        {SceneSelectSingle, "12: Spot", {12}},
        {SceneSelectSingle, "99: Gone", {}},
        {SceneSelectSingle, "", {}},
        {SceneSelectSingle, "99999999999999999999: Huge", {}},
        {SceneSelectSelected, "", {3, 12}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString::Format("%d %s", c.selection, c.item));
        // No page is created here: the scene is built from the two values set below alone.
        poSceneWizard wizard(nullptr);
        wizard.SetSelection(c.selection);
        wizard.SetSelectedItem(c.item);
        // A newly built scene is in no pool yet, so the test owns it and must delete it.
        std::unique_ptr<poScene> scene(wizard.BuildScene());
        EXPECT_EQ(Recorded(scene.get()), c.recorded);
        // The scene keeps the IDs in a list of their own beside the records, and both must agree.
        EXPECT_EQ(scene->m_FixtureIDs, c.recorded);
    }
}

TEST_F(SceneWizard, CaptureSceneRecordsUnderTheNextIdWithTheChosenParameters)
{
    // Scenes 2 and 5 make 6 the ID expected for the captured scene.
    AddScene(2);
    AddScene(5);
    poSceneWizard wizard(nullptr);
    bool timedOut = false;
    bool screenshot = false;
    std::vector<int> walked;
    // Returns once the wizard has closed or the time limit has passed. A failed ASSERT in the
    // script leaves only the lambda, not the test, so the outcome is checked again below.
    luRunWizardScript(
        wizard,
        [&]
        {
            auto* fixtures = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(fixtures, nullptr);
            walked.push_back(fixtures->GetPageId());
            EXPECT_EQ(fixtures->GetRadioBox()->GetSelection(), SceneSelectAll);
            luPressWizardButton(wizard, wxID_FORWARD);
            // The page is fetched anew after each press, since the press moves the wizard on to
            // another page.
            auto* parameters = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(parameters, nullptr);
            walked.push_back(parameters->GetPageId());
            EXPECT_EQ(parameters->GetRadioBox()->GetString(1), "Controlled Paramerers");
            // Entry 1 is what makes IsOnlyControlled true below; the group test leaves this page
            // alone and gets false.
            Select(parameters, 1);
            luPressWizardButton(wizard, wxID_FORWARD);
            auto* name = Shown<luWizardPageTextCtrl>(wizard);
            ASSERT_NE(name, nullptr);
            walked.push_back(name->GetPageId());
            EXPECT_EQ(name->GetTextCtrl()->GetValue(), "New Scene");
            Type(name, "Intro");
            Screenshot(wizard, "scene_wizard_add.png", &screenshot);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(screenshot);
    EXPECT_EQ(walked, (std::vector<int>{6001, 6002, 6004}));
    // Adding the scene depends on the wizard having ended with OK, so the test stops here if it
    // did not.
    ASSERT_EQ(wizard.GetReturnCode(), wxID_OK);
    poScene* scene = wizard.AddSceneToPool(g_Pool);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(m_Pool.Contains(scene));
    EXPECT_EQ(scene->GetSceneId(), 6u);
    EXPECT_EQ(scene->GetName(), "Intro");
    EXPECT_TRUE(scene->IsOnlyControlled());
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{3, 1, 12, 2}));
}

TEST_F(SceneWizard, TheGroupPageRecordsTheChosenGroupByItsId)
{
    AddGroup(3, {2, 1}, "Front");
    AddGroup(7, {12}, "Front");
    poSceneWizard wizard(nullptr);
    bool timedOut = false;
    bool screenshot = false;
    std::vector<int> walked;
    luRunWizardScript(
        wizard,
        [&]
        {
            auto* fixtures = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(fixtures, nullptr);
            Select(fixtures, SceneSelectGroup);
            luPressWizardButton(wizard, wxID_FORWARD);
            auto* group = Shown<luWizardPageChoice>(wizard);
            ASSERT_NE(group, nullptr);
            walked.push_back(group->GetPageId());
            // Both groups are listed although their names are equal; only the ID in front tells
            // them apart.
            ASSERT_EQ(group->GetChoice()->GetCount(), 2u);
            EXPECT_EQ(group->GetChoice()->GetString(1), "7: Front");
            Choose(group, "7: Front");
            Screenshot(wizard, "scene_wizard_group.png", &screenshot);
            luPressWizardButton(wizard, wxID_FORWARD);
            walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
            luPressWizardButton(wizard, wxID_FORWARD);
            walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(screenshot);
    EXPECT_EQ(walked, (std::vector<int>{6003, 6002, 6004}));
    poScene* scene = wizard.AddSceneToPool(g_Pool);
    ASSERT_NE(scene, nullptr);
    // Group 3, the first entry, would have given {1, 2}.
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{12}));
    EXPECT_FALSE(scene->IsOnlyControlled());
    EXPECT_EQ(scene->GetSceneId(), 1u);
}

TEST_F(SceneWizard, CreateSceneStartsOnTheSelectedFixtures)
{
    m_Spots[1]->SetSelected(true, false, 0); // 1
    m_Spots[3]->SetSelected(true, false, 0); // 2
    int shownSelection = -1;
    bool screenshot = false;
    // Must exist before RunCapture is called: that call makes its own wizard and does not return
    // until the wizard is closed, so nothing after it could press the buttons.
    NextSceneWizard driver(
        [&](poSceneWizard& wizard)
        {
            auto* fixtures = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(fixtures, nullptr);
            shownSelection = fixtures->GetRadioBox()->GetSelection();
            Screenshot(wizard, "scene_wizard_create_scene.png", &screenshot);
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        });
    // The selection passed in is what the first page opens on. Left at "all", the scene would hold
    // all four fixtures and not {1, 2}.
    poScene* scene = poSceneWizard::RunCapture(nullptr, SceneSelectSelected);
    EXPECT_TRUE(driver.Ran());
    EXPECT_TRUE(screenshot);
    EXPECT_EQ(shownSelection, SceneSelectSelected);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(m_Pool.Contains(scene));
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{1, 2}));
}

TEST_F(SceneWizard, UpdateSceneReRecordsTheSameFixturesAndKeepsTheId)
{
    // The constructor cleared the update runner, so without this call the scene's update command
    // would have no wizard to open.
    poSceneWizard::Install();
    poScene* scene = AddScene(4, "Intro");
    // Makes the parameters page open on entry 1; the script then picks entry 0, which turns the
    // flag off again.
    scene->SetOnlyControlled(true);
    luObjectWithPropertiesPool members;
    members.Append(m_Spots[3]); // 2
    members.Append(m_Spots[1]); // 1
    scene->Record(&members);
    // With scene 9 behind it, scene 4 is neither last in the pool nor the highest ID, so a move or
    // a new number would show.
    AddScene(9);
    // Fixture 2 is deleted since.
    m_Pool.Remove(m_Spots[3], true, false, true);

    bool screenshot = false;
    NextSceneWizard driver(
        [&](poSceneWizard& wizard)
        {
            EXPECT_EQ(wizard.GetTitle(), "Update Scene");
            auto* fixtures = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(fixtures, nullptr);
            EXPECT_EQ(fixtures->GetRadioBox()->GetCount(), 5u);
            EXPECT_EQ(fixtures->GetRadioBox()->GetSelection(), SceneSelectSameAsOriginal);
            luPressWizardButton(wizard, wxID_FORWARD);
            auto* parameters = Shown<luWizardPageRadio>(wizard);
            ASSERT_NE(parameters, nullptr);
            EXPECT_EQ(parameters->GetRadioBox()->GetSelection(), 1);
            Select(parameters, 0);
            Screenshot(wizard, "scene_wizard_update.png", &screenshot);
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        });
    wxCommandEvent command(wxEVT_MENU, poID_SCENE_UPDATE);
    // Blocks until the driver has finished the wizard; the scene is already updated when it
    // returns.
    scene->OnContextMenuCommand(command, nullptr);
    EXPECT_TRUE(driver.Ran());
    EXPECT_TRUE(screenshot);
    EXPECT_EQ(scene->GetSceneId(), 4u);
    EXPECT_FALSE(scene->IsOnlyControlled());
    // The original held 2 and 1. "Same as original" looks the fixtures up again, so the deleted
    // one drops out.
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{1}));
    // Added again: now last in the pool, held once.
    EXPECT_EQ(m_Pool.GetList()->GetLast(), scene);
    EXPECT_EQ(All<poScene>().size(), 2u);
}

TEST_F(SceneWizard, BuildingAnUpdatedSceneKeepsItsId)
{
    // Scenes 4 and 9: numbering the updated scene anew would give it 10.
    poScene* scene = AddScene(4);
    AddScene(9);
    poSceneWizard wizard(nullptr, scene);
    wizard.SetSelection(SceneSelectAll);
    // An update fills the scene it was given and returns that same object. The pool still holds
    // it, so the test must not delete it.
    EXPECT_EQ(wizard.BuildScene(), scene);
    EXPECT_EQ(scene->GetSceneId(), 4u);
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{3, 1, 12, 2}));
}

TEST_F(SceneWizard, CancelKeepsTheSceneButTheNameTyped)
{
    poSceneWizard::Install();
    poScene* scene = AddScene(4, "Intro");
    luObjectWithPropertiesPool members;
    members.Append(m_Spots[0]);
    scene->Record(&members);
    // Scene 9 must still be last at the end: a cancelled update does not take scene 4 out and add
    // it again.
    AddScene(9);
    NextSceneWizard driver(
        [&](poSceneWizard& wizard)
        {
            Select(Shown<luWizardPageRadio>(wizard), SceneSelectAll);
            luPressWizardButton(wizard, wxID_FORWARD);
            Select(Shown<luWizardPageRadio>(wizard), 1);
            luPressWizardButton(wizard, wxID_FORWARD);
            Type(Shown<luWizardPageTextCtrl>(wizard), "Outro");
            luPressWizardButton(wizard, wxID_CANCEL);
        });
    // All three pages are changed before the cancel. The fixture and parameter choices are
    // dropped, while the name has gone straight to the scene.
    EXPECT_FALSE(scene->Update(nullptr));
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(scene->GetName(), "Outro");
    EXPECT_EQ(scene->GetSceneId(), 4u);
    EXPECT_FALSE(scene->IsOnlyControlled());
    EXPECT_EQ(Recorded(scene), (std::vector<int32_t>{3}));
    EXPECT_EQ(m_Pool.GetList()->GetLast()->GetDisplayString("GenericScneneID"), "9");
}

TEST_F(SceneWizard, ACancelledOrRefusedNewSceneIsNotKept)
{
    // Cancelled: nothing is added (the sanitizer sees a leaked scene).
    NextSceneWizard driver([](poSceneWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); });
    EXPECT_EQ(poSceneWizard::RunCapture(nullptr), nullptr);
    EXPECT_TRUE(driver.Ran());
    EXPECT_TRUE(All<poScene>().empty());

    // Refused by a full pool: deleted.
    luPool full(0);
    poSceneWizard wizard(nullptr);
    // Stands for a press on Finish, as this wizard is never shown.
    wizard.SetReturnCode(wxID_OK);
    EXPECT_EQ(wizard.AddSceneToPool(&full), nullptr);
    EXPECT_EQ(full.GetCount(), 0u);
}
