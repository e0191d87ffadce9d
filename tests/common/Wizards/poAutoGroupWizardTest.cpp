// The auto-group wizard: its two pages, the groups it makes per type, per
// location and per type at a location, texts that the filter language
// would read as separators, and what happens to the groups already there.
#include "common/Wizards/poAutoGroupWizard.h"

#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/radiobox.h>

#include <string>
#include <vector>

namespace
{
// Checks how fixtures are sorted into groups, both by driving the shown wizard and by calling the
// static BuildGroups directly. Fixtures are added with chosen texts, BuildGroups gets a bit mask
// of kinds (1 type, 2 location, 4 type at a location) and a mode (0 keep, 1 replace the same name,
// 2 remove first), and the groups in the pool are then copied into Made values. Comparing that
// list with an expected one covers ID, name, members and order at once. The order of the list
// matters, so the order in which fixtures and old groups are added is part of each expected
// result.
struct AutoGroupWizard : poShowContentFixture
{
    // A fixture with these texts (the library knows only one manufacturer).
    poFixture* Add(unsigned id, const wxString& manufacturer, const wxString& type, const wxString& location)
    {
        poFixture* fixture = AddFixture("Spot", "Basic", id);
        SetText(fixture, "GenericManufacturer", manufacturer);
        SetText(fixture, "GenericType", type);
        SetText(fixture, "GenericLocation", location);
        return fixture;
    }

    // ASSERT_NE leaves the function with a plain return, so it needs a void function and cannot
    // stand in Add, which returns a pointer. A failure ends only this call; Add goes on with the
    // next text.
    static void SetText(poFixture* fixture, const wxString& key, const wxString& text)
    {
        luStringProperty* property = dynamic_cast<luStringProperty*>(fixture->FindProperty(key));
        ASSERT_NE(property, nullptr) << key;
        property->SetValue(text);
    }

    // A show of three groups: A Spot at Stage three times, B Wash at Stage twice,
    // A Spot at FOH once.
    void AddStageAndFoh()
    {
        Add(1, "A", "Spot", "Stage");
        Add(2, "A", "Spot", "Stage");
        Add(3, "B", "Wash", "Stage");
        Add(4, "A", "Spot", "Stage");
        Add(5, "B", "Wash", "Stage");
        Add(6, "A", "Spot", "FOH");
    }

    struct Made
    {
        unsigned id;
        std::string name;
        std::vector<int32_t> fixtures;
        bool operator==(const Made& other) const
        {
            return id == other.id && name == other.name && fixtures == other.fixtures;
        }
    };

    std::vector<Made> Groups()
    {
        // The list follows the order in which the groups were added and not their IDs: a group 2
        // that was there before stands ahead of a new group 1.
        std::vector<Made> made;
        for (poGroup* group : All<poGroup>())
            made.push_back(Made{group->GetGroupId(), group->GetName().ToStdString(), group->m_FixtureIDs});
        return made;
    }
};

// GoogleTest prints a failed comparison through this operator, for example as 4 "All Spot (4x)" {
// 99 }. It is found through the namespace of its argument, so it has to stay in the one that
// encloses the fixture struct.
std::ostream& operator<<(std::ostream& out, const AutoGroupWizard::Made& made)
{
    out << made.id << " \"" << made.name << "\" {";
    for (int32_t id : made.fixtures)
        out << " " << id;
    return out << " }";
}
} // namespace

TEST_F(AutoGroupWizard, TheWizardOffersTheKindsAndTheReplaceModes)
{
    AddStageAndFoh();
    poAutoGroupWizard wizard(nullptr);
    EXPECT_EQ(wizard.GetTitle(), "Auto Generate Groups");
    // Box n stands for the bit 1 << n: the first and third box, ticked at the start, give 1 + 4 =
    // 5, and the first and second, ticked later, give 1 + 2 = 3.
    EXPECT_EQ(wizard.GetGroupKinds(), 5);
    EXPECT_EQ(wizard.GetExistingGroups(), 0);
    bool timedOut = false;
    bool screenshots = true;
    std::vector<int> walked;
    luRunWizardScript(
        wizard,
        [&]
        {
            auto* kinds = dynamic_cast<luWizardPageCheckListBox*>(luCurrentWizardPage(wizard));
            ASSERT_NE(kinds, nullptr);
            walked.push_back(kinds->GetPageId());
            wxCheckListBox* list = kinds->GetCheckListBox();
            ASSERT_EQ(list->GetCount(), 3u);
            EXPECT_EQ(list->GetString(2), "Same Manufacturer/Type and Location");
            EXPECT_TRUE(list->IsChecked(0));
            EXPECT_FALSE(list->IsChecked(1));
            EXPECT_TRUE(list->IsChecked(2));
            // Location groups instead of type-at-location groups.
            list->Check(1, true);
            list->Check(2, false);
            // Check() changes a tick without sending an event, so the event of a user's click is
            // sent by hand. One event for box 1 is enough for both changes, as the mask of 3 after
            // Finish shows.
            luSendControlEvent(list, wxEVT_CHECKLISTBOX, 1);
            luProcessPendingEvents();
            const wxImage first = luGrabWindow(&wizard);
            screenshots = screenshots && !luImageIsBlank(first) &&
                          first.SaveFile(luArtifactDir() + "/auto_group_wizard_kinds.png", wxBITMAP_TYPE_PNG);
            luPressWizardButton(wizard, wxID_FORWARD);

            auto* mode = dynamic_cast<luWizardPageRadio*>(luCurrentWizardPage(wizard));
            ASSERT_NE(mode, nullptr);
            walked.push_back(mode->GetPageId());
            ASSERT_EQ(mode->GetRadioBox()->GetCount(), 3u);
            EXPECT_EQ(mode->GetRadioBox()->GetString(1), "Replace groups with the same name");
            mode->GetRadioBox()->SetSelection(2);
            luSendControlEvent(mode->GetRadioBox(), wxEVT_RADIOBOX, 2);
            luProcessPendingEvents();
            const wxImage second = luGrabWindow(&wizard);
            screenshots = screenshots && !luImageIsBlank(second) &&
                          second.SaveFile(luArtifactDir() + "/auto_group_wizard_mode.png", wxBITMAP_TYPE_PNG);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        },
        20000, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(screenshots);
    EXPECT_EQ(walked, (std::vector<int>{6001, 6002}));
    ASSERT_EQ(wizard.GetReturnCode(), wxID_OK);
    EXPECT_EQ(wizard.GetGroupKinds(), 3);
    EXPECT_EQ(wizard.GetExistingGroups(), 2);

    // Mode 2 removes this group before IDs are given out, which frees ID 1 for "All Spot (4x)".
    // Had it stayed, the new groups would start at 2.
    AddGroup(1, {1}, "Old");
    wizard.BuildGroups();
    const std::vector<Made> expected = {
        {1, "All Spot (4x)", {1, 2, 4, 6}},
        {2, "All Wash (2x)", {3, 5}},
        {3, "All Fixtures at Stage (5x)", {1, 2, 3, 4, 5}},
        {4, "All Fixtures at FOH (1x)", {6}},
    };
    EXPECT_EQ(Groups(), expected);
}

TEST_F(AutoGroupWizard, TheInitialKindsGiveTheFiveGroupsInOrderWithTheLowestFreeIds)
{
    AddStageAndFoh();
    // Fixtures without a location join only the type groups.
    Add(7, "A", "Spot", "");
    AddGroup(2, {}, "Kept");
    // Mask 5 gives two type groups and three type-at-location groups. ID 2 is taken, so they get
    // 1, 3, 4, 5 and 6. Fixture 7 makes the Spots five, but joins neither Stage nor FOH.
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 5, 0), 5);
    const std::vector<Made> expected = {
        {2, "Kept", {}},
        {1, "All Spot (5x)", {1, 2, 4, 6, 7}},
        {3, "All Wash (2x)", {3, 5}},
        {4, "Stage Spot (3x)", {1, 2, 4}},
        {5, "Stage Wash (2x)", {3, 5}},
        {6, "FOH Spot (1x)", {6}},
    };
    EXPECT_EQ(Groups(), expected);
}

TEST_F(AutoGroupWizard, EveryTextFindsItsFixtures)
{
    // Texts the filter language reads as separators, escapes or operators,
    // and a manufacturer that shares its type with another.
    struct Case
    {
        const char* manufacturer;
        const char* type;
        const char* location;
    };
    const Case kCases[] = {
        {"A", "Spot+", "Stage+Left"}, {"A", "Wash, big", "FOH, centre"}, {"A", "x+y,z", "Back"},
        {"A", "Back\\", "Pit"},       {"A", " Pad ", " Side"},           {"A", "a==b", "c!=d"},
        {"B", "Spot+", "Stage+Left"},
    };
    unsigned id = 1;
    for (const Case& c : kCases)
    {
        Add(id, c.manufacturer, c.type, c.location);
        Add(id + 100, c.manufacturer, c.type, c.location);
        ++id;
    }
    poAutoGroupWizard::BuildGroups(g_Pool, 7, 0);
    // Mask 7 gives 7 type, 6 location and 7 type-at-location groups. A type is told apart by
    // manufacturer too, so the two rows with Spot+ get separate groups of the same name, while the
    // location group of Stage+Left takes fixtures of both manufacturers. Spaces at the ends of a
    // text are kept, hence the double spaces around Pad.
    const std::vector<Made> expected = {
        {1, "All Spot+ (2x)", {1, 101}},
        {2, "All Wash, big (2x)", {2, 102}},
        {3, "All x+y,z (2x)", {3, 103}},
        {4, "All Back\\ (2x)", {4, 104}},
        {5, "All  Pad  (2x)", {5, 105}},
        {6, "All a==b (2x)", {6, 106}},
        {7, "All Spot+ (2x)", {7, 107}},
        {8, "All Fixtures at Stage+Left (4x)", {1, 101, 7, 107}},
        {9, "All Fixtures at FOH, centre (2x)", {2, 102}},
        {10, "All Fixtures at Back (2x)", {3, 103}},
        {11, "All Fixtures at Pit (2x)", {4, 104}},
        {12, "All Fixtures at  Side (2x)", {5, 105}},
        {13, "All Fixtures at c!=d (2x)", {6, 106}},
        {14, "Stage+Left Spot+ (2x)", {1, 101}},
        {15, "Stage+Left Spot+ (2x)", {7, 107}},
        {16, "FOH, centre Wash, big (2x)", {2, 102}},
        {17, "Back x+y,z (2x)", {3, 103}},
        {18, "Pit Back\\ (2x)", {4, 104}},
        {19, " Side  Pad  (2x)", {5, 105}},
        {20, "c!=d a==b (2x)", {6, 106}},
    };
    EXPECT_EQ(Groups(), expected);
}

TEST_F(AutoGroupWizard, ReplaceModeRefillsGroupsOfTheSameNameOnly)
{
    AddStageAndFoh();
    // No fixture has the ID 99 or 98, so these members show whether a group was refilled: {99} has
    // to survive here, and {98} has to give way to {3, 5}.
    poGroup* spots = AddGroup(4, {99}, "All Spot (4x)");
    poGroup* washes = AddGroup(6, {98}, "All Wash (2x)");
    // A fifth spot: its group is now named (5x) and new; (4x) stays as it
    // is. The washes' group is refilled in place.
    Add(7, "A", "Spot", "Stage");
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 1, 1), 2);
    const std::vector<Made> expected = {
        {4, "All Spot (4x)", {99}},
        {6, "All Wash (2x)", {3, 5}},
        {1, "All Spot (5x)", {1, 2, 4, 6, 7}},
    };
    EXPECT_EQ(Groups(), expected);
    // The same pointers at the same places show that refilling keeps the group object itself, and
    // with it its ID and its place in the pool.
    EXPECT_EQ(All<poGroup>()[0], spots);
    EXPECT_EQ(All<poGroup>()[1], washes);

    // Keep mode makes a second group of a name already there.
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 1, 0), 2);
    EXPECT_EQ(Groups().size(), 5u);
    EXPECT_EQ(Groups()[4], (Made{3, "All Wash (2x)", {3, 5}}));
}

TEST_F(AutoGroupWizard, RemoveModeClearsTheGroupsFirstUnlessNoKindIsTicked)
{
    AddStageAndFoh();
    AddGroup(1, {1}, "Old");
    AddGroup(2, {2}, "Older");
    // With no kind ticked there is nothing to build, and then even mode 2 leaves the two old
    // groups alone.
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 0, 2), 0);
    EXPECT_EQ(Groups().size(), 2u);

    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 2, 2), 2);
    const std::vector<Made> expected = {
        {1, "All Fixtures at Stage (5x)", {1, 2, 3, 4, 5}},
        {2, "All Fixtures at FOH (1x)", {6}},
    };
    EXPECT_EQ(Groups(), expected);

    // Without fixtures the groups still go.
    for (poFixture* fixture : All<poFixture>())
        m_Pool.Remove(fixture, true, false, true);
    AddGroup(5, {1}, "Old");
    // A ticked kind without a fixture to group still clears: the groups of Stage and FOH go along
    // with Old, and the result is 0 because none is made.
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 1, 2), 0);
    EXPECT_TRUE(Groups().empty());
}

TEST_F(AutoGroupWizard, WhenTheGroupIdsRunOutTheRestAreNotMadeAndTheUserIsTold)
{
    AddStageAndFoh();
    // Every group ID but the last taken, set past the uniqueness rule.
    for (unsigned id = 1; id < poGroup::MaxId; ++id)
    {
        poGroup* group = new poGroup("Taken", {});
        group->GetIdProperty().SetFlags(0);
        group->SetGroupId(id);
        m_Pool.Add(group, false, true);
    }
    m_Prompt.ClearQuestions();
    // Mask 1 asks for a Spot and a Wash group, but only one ID is left. The Spots come first and
    // get it, the Washes are dropped, and the result counts just the group made.
    EXPECT_EQ(poAutoGroupWizard::BuildGroups(g_Pool, 1, 0), 1);
    std::vector<poGroup*> groups = All<poGroup>();
    ASSERT_EQ(groups.size(), poGroup::MaxId);
    EXPECT_EQ(groups.back()->GetGroupId(), poGroup::MaxId);
    EXPECT_EQ(groups.back()->GetName(), "All Spot (4x)");
    EXPECT_EQ(m_Prompt.CountKind("message"), 1u);
}
