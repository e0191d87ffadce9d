// A fixture's context menu: the entries each state offers, and what
// "Create Group", "Duplicate Fixture", "Replace Fixture(s)" and the two RDM
// entries do.
#include "common/PoltraObjects/Show/poFixtureCommands.h"

#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/Wizards/poSceneWizard.h"
#include "tests/common/Wizards/poFixtureWizardTestSupport.h"
#include "tests/support/poStandInFixtureRdmDevice.h"

#include <wx/menu.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct FixtureCommands : poFixtureWizardFixture
{
    // Runs while the base fixture's members still exist, so the objects leave the pool before
    // anything they may refer to is torn down.
    ~FixtureCommands() override { ClearPool(); }

    // Returns the ids in menu order. A separator would appear with an id of its own, so comparing
    // the whole list also covers order and separators.
    static std::vector<int> MenuIds(poFixture* fixture)
    {
        wxMenu menu;
        fixture->AppendContextMenu(&menu);
        std::vector<int> ids;
        for (wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->GetId());
        return ids;
    }

    // Goes straight to the handler, so a test can also send an id that the menu would not offer in
    // the fixture's present state.
    static void Command(poFixture* fixture, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        fixture->OnContextMenuCommand(event, nullptr);
    }

    // For devices that have to be found through the pool. The menu test keeps its devices outside
    // the pool and deletes them itself.
    poStandInFixtureRdmDevice* AddDevice(uint64_t uid)
    {
        auto* device = new poStandInFixtureRdmDevice(uid);
        m_Pool.Add(device, true);
        return device;
    }
};
} // namespace

// Goes through combinations of selection, saved matches, stored UID and linked device, comparing
// the complete menu each time.
TEST_F(FixtureCommands, TheMenuOffersItsEntriesBySelectionAndRdmState)
{
    poFixture* spot = AddFixture("Spot", "Basic", 1);
    const std::vector<int> always = {6100, 6105, 6101, 6102};
    struct Case
    {
        const char* title;
        bool selected;
        bool saveMatch;
        bool storedUid;
        bool device;
        std::vector<int> extra;
    };
    // An unselected fixture offers nothing, whatever else is set. Entry 6103 depends on a linked
    // device alone. Entry 6104 needs matches to be saved as well as a UID, and that may come from
    // a linked device or from the stored text.
    const Case kCases[] = {
        {"unselected", false, true, true, true, {}},
        {"plain", true, false, false, false, {}},
        {"stored UID, matches not saved", true, false, true, false, {}},
        {"stored UID, no device", true, true, true, false, {6104}},
        {"linked device", true, false, true, true, {6103}},
        {"linked device, matches saved", true, true, true, true, {6103, 6104}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.title);
        g_SaveRDMMatch = c.saveMatch;
        // The same fixture serves all rows, so a UID left by the previous one would add entries to
        // this one.
        spot->ClearRdmUid();
        std::unique_ptr<poStandInFixtureRdmDevice> device;
        // The device takes precedence: in a row with both flags set, the stored text is not
        // written separately.
        if (c.device)
        {
            device.reset(new poStandInFixtureRdmDevice(0x123400000042ull));
            device->MatchFixture(spot, false);
        }
        else if (c.storedUid)
            spot->SetRdmUidText("*1234-00000042");
        spot->SetSelected(c.selected, false, 0);
        std::vector<int> expected;
        if (c.selected)
        {
            expected = always;
            expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        }
        EXPECT_EQ(MenuIds(spot), expected);
        // The link has to be undone first, because the unique_ptr destroys the device at the end
        // of this pass while the fixture lives on into the next.
        if (device)
            device->UnlinkFixture(true);
    }
    // The last row left the fixture selected. Otherwise the menu would be empty and FindItem would
    // return null.
    wxMenu menu;
    spot->AppendContextMenu(&menu);
    EXPECT_EQ(menu.FindItem(6105)->GetItemLabelText(), "Create Scene");
    EXPECT_EQ(menu.FindItem(6102)->GetItemLabelText(), "Replace Fixture(s)");
    EXPECT_EQ(menu.FindItem(6101)->GetHelp(), "Duplicate the selected fixture");
}

// Ids 7 and 8 are taken, so the copy gets 9. It keeps the name, colour and mode, but not the
// address, since two fixtures would then answer to the same channels.
TEST_F(FixtureCommands, DuplicatingGivesTheNextFreeIdBesideTheFixtureUnpatched)
{
    poFixture* seven = AddFixture("Spot", "Basic", 7, "s1.1");
    AddFixture("Spot", "Basic", 8);
    seven->SetName("Front");
    seven->SetColour(wxColour(1, 2, 3));
    seven->GetNameProperty();
    seven->SetPosition(100, -40, false);
    seven->SetSelected(true, false, 0);
    Command(seven, poID_FIXTURE_DUPLICATE);

    std::vector<poFixture*> fixtures = All<poFixture>();
    ASSERT_EQ(fixtures.size(), 3u);
    poFixture* copy = fixtures[2];
    EXPECT_EQ(copy->GetFixtureId(), 9u);
    EXPECT_EQ(copy->GetName(), "Front");
    EXPECT_EQ(copy->GetColour(), wxColour(1, 2, 3));
    EXPECT_EQ(copy->GetLibFixture(), Lib("Spot", "Basic"));
    // An address of -1 stands for unpatched. The original was patched at s1.1.
    EXPECT_EQ(copy->GetPatchProperty().GetPartAddress(0), -1);
    double x = 0;
    double y = 0;
    copy->GetPosition(&x, &y);
    // The copy is shifted by 25 on both axes, from 100 to 125 and from -40 to -15, so it does not
    // cover the original.
    EXPECT_DOUBLE_EQ(x, 125);
    EXPECT_DOUBLE_EQ(y, -15);
}

// Takes the replace wizard from the menu command to its last page, then checks that the new mode
// arrived while ids and addresses stayed.
TEST_F(FixtureCommands, ReplaceGivesTheSelectedFixturesTheNewModeKeepingIdsAndAddresses)
{
    std::vector<poFixture*> spots = AddSpots({4, 9, 2}, true);
    spots[0]->SetName("Left");
    for (poFixture* spot : spots)
        spot->SetSelected(true, false, 0);
    AddFixture("Spot", "Basic", 30, "s2.1"); // not selected: stays a Spot
    // Spots of five parameters set end to end: 1, 1 + 5 = 6, 6 + 5 = 11. The replacement has only
    // four, yet the addresses must not close up to 1, 5, 9.
    const int addresses[] = {1, 6, 11};

    wxString title;
    std::vector<int> walked;
    // Must be set up before the command, which does not return until the modal wizard has closed.
    // The first function picks the wizard, the second operates it. A failed ASSERT in there leaves
    // only that function, which is why the pages walked and the script's own state are checked
    // again afterwards.
    luModalWizardScript script([](luWizard& wizard)
                               { return dynamic_cast<poFixtureWizard*>(&wizard) != nullptr; },
                               [&](luWizard& wizard)
                               {
                                   title = wizard.GetTitle();
                                   walked.push_back(luCurrentWizardPage(wizard)->GetPageId());
                                   Screenshot(&wizard, "replace_fixture_1_pick_or_search");
                                   luPressWizardButton(wizard, wxID_FORWARD);
                                   auto* search = Shown<poWizardPageSearchFixture>(wizard);
                                   ASSERT_NE(search, nullptr);
                                   walked.push_back(search->GetPageId());
                                   Search(search, "wash ext", "Zeta~~~Wash~~~Extended~~~(4)");
                                   Screenshot(&wizard, "replace_fixture_2_search");
                                   luPressWizardButton(wizard, wxID_FORWARD);
                                   auto* name = Shown<luWizardPageTextCtrl>(wizard);
                                   ASSERT_NE(name, nullptr);
                                   walked.push_back(name->GetPageId());
                                   // The name page comes filled with the model just picked, and
                                   // finishing without typing uses it.
                                   EXPECT_EQ(name->GetTextCtrl()->GetValue(), "Wash");
                                   Screenshot(&wizard, "replace_fixture_3_name");
                                   luPressWizardButton(wizard, wxID_FORWARD); // Finish
                               });
    Command(spots[0], poID_FIXTURE_REPLACE);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(title, "Replace Acme Spot Basic");
    EXPECT_EQ(walked, (std::vector<int>{6001, 6005, 6006}));

    const std::vector<unsigned> ids = {4, 9, 2};
    for (size_t i = 0; i < spots.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Numbers follow the fixtures' order, not their ids: 4, 9 and 2 become Wash 1, 2 and 3.
        // The name "Left" given to the first is replaced as well.
        EXPECT_EQ(spots[i]->GetName(), wxString::Format("Wash %d", static_cast<int>(i) + 1));
        EXPECT_EQ(spots[i]->GetFixtureId(), ids[i]);
        EXPECT_EQ(spots[i]->GetLibFixture(), m_Library->GetLibFixture("Zeta", "Wash", "Extended"));
        EXPECT_EQ(spots[i]->GetManufacturer(), "Zeta");
        EXPECT_EQ(spots[i]->GetMode(), "Extended");
        EXPECT_EQ(spots[i]->GetParameterCount(), 4);
        EXPECT_EQ(spots[i]->GetPatchProperty().GetPartAddress(0), addresses[i]);
        EXPECT_EQ(spots[i]->GetUniverses().size(), 1u);
    }
    // Index 3 is the fixture that was added last and left unselected.
    EXPECT_EQ(All<poFixture>()[3]->GetLibFixture(), Lib("Spot", "Basic"));
    // Four parameters where there were five: no warning.
    EXPECT_EQ(m_Prompt.CountKind("message"), 0u);
}

TEST_F(FixtureCommands, ReplaceWarnsOfMoreParametersAndRefusesATemplateWithoutMode)
{
    std::vector<poFixture*> spots = AddSpots({1, 2}, true);
    for (poFixture* spot : spots)
        spot->SetSelected(true, false, 0);
    {
        // A generic profile the library does not hold: nothing changes.
        poFixture profile;
        profile.SetName("Profile");
        // The result is the number of fixtures replaced, here none.
        EXPECT_EQ(poFixtureCommands::ReplaceSelected(spots[0], &profile, &m_Pool, nullptr), 0);
        EXPECT_EQ(spots[0]->GetName(), "New Fixture");
        EXPECT_EQ(spots[1]->GetLibFixture(), Lib("Spot", "Basic"));
        ASSERT_EQ(m_Prompt.CountKind("message"), 1u);
        EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Caption, "Message");
    }
    // Without this, the message of the refusal would be counted with the warning below.
    m_Prompt.ClearQuestions();
    {
        // Sixteen parameters where there were five: one warning, then the
        // replacement all the same; addresses past the old footprint stay.
        poFixture bar;
        bar.SetLibFixture(Lib("Bar", "Sixteen"));
        bar.SetName("Bar");
        EXPECT_EQ(poFixtureCommands::ReplaceSelected(spots[0], &bar, &m_Pool, nullptr), 2);
        ASSERT_EQ(m_Prompt.CountKind("message"), 1u);
        EXPECT_EQ(m_Prompt.GetQuestions()[0].m_Caption, "Warning");
        EXPECT_EQ(spots[1]->GetName(), "Bar 2");
        // The second fixture stays at 6 although the first now covers 1 to 16. The overlap is left
        // standing and not resolved by moving anything.
        EXPECT_EQ(spots[1]->GetPatchProperty().GetPartAddress(0), 6);
    }
}

// Replaces a two-part fixture by its own mode, so any difference in the patch afterwards comes
// from the way it was saved and restored.
TEST_F(FixtureCommands, ReplaceKeepsEachPartOnItsOwnUniverseWhateverTheNames)
{
    // Two universes of one name (the wizard's default), and names that
    // look like patch texts: the parts stay where they were.
    const char* const kNames[] = {"Universe", "Universe", "Stage.1", "Left, Right"};
    // Ids start at 1 and the vector at 0, so the universe written as s2 is found at index 1.
    std::vector<poUniverse*> universes;
    for (uint32_t id = 1; id <= 4; ++id)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_SACN, id, kNames[id - 1]));
    struct Case
    {
        const char* patch;
        int universes[2]; // index into universes of each part, -1 none
        int addresses[2]; // -1 unpatched
    };
    // An unpatched first part must not stop the second from coming back.
    const Case kCases[] = {
        {"s2.10,s1.20", {1, 0}, {10, 20}},
        {"-,s2.30", {-1, 1}, {-1, 30}},
        {"s3.7,s4.9", {2, 3}, {7, 9}},
        {"5.C.12,-", {-1, -1}, {12, -1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.patch);
        // Each row starts without the previous fixture, so id 1 is free again and just one fixture
        // is selected.
        for (poFixture* old : All<poFixture>())
            m_Pool.Remove(old, false, false, true);
        poFixture* pair = AddFixture("Pair", "Split", 1, c.patch);
        pair->SetSelected(true, false, 0);
        poFixture other;
        other.SetLibFixture(Lib("Pair", "Split"));
        other.SetName("Other");
        ASSERT_EQ(poFixtureCommands::ReplaceSelected(pair, &other, &m_Pool, nullptr), 1);
        for (int part = 0; part < 2; ++part)
        {
            const poPatchProperty* item = pair->GetPatchProperty().GetPartItem(part);
            const int universe = c.universes[part];
            EXPECT_EQ(pair->GetPatchProperty().GetPartUniverse(part),
                      universe < 0 ? nullptr : universes[static_cast<size_t>(universe)])
                << "part " << part;
            // An unpatched part is told by its mode and mapped to -1, whatever address it still
            // holds.
            EXPECT_EQ(item->GetPatchMode() == poPATCH_UNPATCHED ? -1 : item->GetAddress(), c.addresses[part])
                << "part " << part;
        }
    }
    // Looks at the fixture left by the last row, so "5.C.12,-" has to stay at the end of the
    // table. Port C is index 2, counting from A as 0.
    const poPatchProperty* node = All<poFixture>()[0]->GetPatchProperty().GetPartItem(0);
    EXPECT_EQ(node->GetPatchMode(), poPATCH_NODE);
    EXPECT_EQ(node->GetNodeId(), 5);
    EXPECT_EQ(node->GetPort(), 2);
}

TEST_F(FixtureCommands, CreateGroupRecordsTheSelectedFixtures)
{
    std::vector<poFixture*> spots = AddSpots({5, 3, 8});
    spots[0]->SetSelected(true, false, 0);
    spots[2]->SetSelected(true, false, 0);
    // The answer has to be in place before the command opens its modal dialog. A dialog of another
    // kind is cancelled, and the missing group then fails the test.
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            poStringDialog* question = dynamic_cast<poStringDialog*>(dialog);
            if (!question)
                return wxID_CANCEL;
            // The proposed name is built from the fixtures' model and the number selected. The
            // test types over it to show that the entered text is what counts.
            EXPECT_EQ(question->GetValue(), "Spot (2x)");
            question->GetTextCtrl()->SetValue("Pair of spots");
            return wxID_OK;
        });
    Command(spots[0], poID_FIXTURE_CREATE_GROUP);
    std::vector<poGroup*> groups = All<poGroup>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetName(), "Pair of spots");
    // Fixture 3 was not selected and must be absent.
    EXPECT_EQ(groups[0]->m_FixtureIDs, (std::vector<int32_t>{5, 8}));
}

// Sets up three cases side by side: the first fixture has a linked device, the second only a
// stored UID, the third neither.
TEST_F(FixtureCommands, TheRdmEntriesSelectTheDeviceAndRemoveEveryMatch)
{
    g_SaveRDMMatch = true;
    std::vector<poFixture*> spots = AddSpots({1, 2, 3});
    poStandInFixtureRdmDevice* device = AddDevice(0x123400000001ull);
    device->MatchFixture(spots[0], false);
    spots[1]->SetRdmUidText("*1234-00000002");
    for (poFixture* spot : spots)
        spot->SetSelected(true, false, 0);

    // Without a device nothing happens.
    Command(spots[1], poID_FIXTURE_SELECT_RDM_DEVICE);
    EXPECT_TRUE(spots[1]->IsSelected());
    Command(spots[0], poID_FIXTURE_SELECT_RDM_DEVICE);
    // The selection moves from the fixture to its device.
    EXPECT_FALSE(spots[0]->IsSelected());
    EXPECT_TRUE(device->IsSelected());

    // The previous command deselected this fixture, and removal is meant to cover the whole
    // selection.
    spots[0]->SetSelected(true, false, 0);
    Command(spots[0], poID_FIXTURE_REMOVE_RDM_DEVICE);
    EXPECT_EQ(device->m_Fixture, nullptr);
    EXPECT_EQ(spots[0]->GetRdmDevice(), nullptr);
    for (poFixture* spot : spots)
    {
        // Checked for all three, although the command was sent to the first alone. The link and
        // the stored text are both gone, and the UID property is hidden again.
        EXPECT_TRUE(spot->GetRdmUidText().empty());
        EXPECT_TRUE(spot->GetRdmUidProperty().HasFlag(luPROPERTY_HIDDEN));
        EXPECT_EQ(spot->GetRdmUid(), 0u);
    }
    // Other ids do nothing.
    Command(spots[0], 6106);
    // The menu's ids run from 6100 to 6105, so these two lie just outside on either side.
    Command(spots[0], 6099);
    EXPECT_EQ(All<poFixture>().size(), 3u);
}

TEST_F(FixtureCommands, CreateSceneRecordsTheSelectedFixturesThroughTheSceneWizard)
{
    std::vector<poFixture*> spots = AddSpots({5, 3, 8}, true);
    spots[1]->SetSelected(true, false, 0);
    spots[2]->SetSelected(true, false, 0);
    int preset = -1;
    luModalWizardScript script([](luWizard& wizard)
                               { return dynamic_cast<poSceneWizard*>(&wizard) != nullptr; },
                               [&](luWizard& wizard)
                               {
                                   // Read while the wizard is open, as the command that owns it is
                                   // still running, and compared after it has closed. The presses
                                   // below are limited to six, so a page that refuses to advance
                                   // cannot hold the loop forever.
                                   preset = dynamic_cast<poSceneWizard&>(wizard).GetSelection();
                                   Screenshot(&wizard, "fixture_menu_create_scene");
                                   // Finish with the answers as preset.
                                   for (int press = 0; press < 6 && wizard.IsModal(); ++press)
                                       luPressWizardButton(wizard, wxID_FORWARD);
                               });
    Command(spots[1], poID_FIXTURE_CREATE_SCENE);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(preset, SceneSelectSelected);
    std::vector<poScene*> scenes = All<poScene>();
    ASSERT_EQ(scenes.size(), 1u);
    std::vector<int32_t> recorded;
    for (const std::unique_ptr<poSceneFixture>& fixture : scenes[0]->GetSceneFixtures())
        recorded.push_back(fixture->m_FixtureID);
    // The order of recording is not part of what is tested, so the ids are sorted before the
    // comparison. Fixture 5 was not selected and must not appear.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (std::vector<int32_t>{3, 8}));
}
