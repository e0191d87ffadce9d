/*
 * Tests how a pick is split, joined and read from a mode label, then how the pick dialog changes
 * one. A pick is manufacturer, fixture and mode with question marks between them. In the dialog
 * the three choices act on the selected name, and the result is read from both the list and
 * GetPickedFixtures.
 */
#include "common/ImportFile/poPickFixtures.h"

#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/choice.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

namespace
{
wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString strings;
    for (const char* text : texts)
        strings.Add(text);
    return strings;
}

struct PickFixtures : poFixtureFixture
{
    // Chooses an entry as the user does: the choice changes and tells.
    static void Choose(wxChoice* choice, const wxString& text)
    {
        ASSERT_TRUE(choice->SetStringSelection(text)) << text;
        // SetStringSelection sends no event in wxWidgets, so the event a real click would cause is
        // built and processed here. Without it the dialog would not react to the new selection.
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(choice->GetSelection());
        event.SetString(text);
        choice->GetEventHandler()->ProcessEvent(event);
    }
};
} // namespace

TEST(PickText, SplitsAtTheFirstAndTheLastSeparator)
{
    struct Case
    {
        const char* pick;
        bool ok;
        const char* manufacturer;
        const char* fixture;
        const char* mode;
    };
    const Case kCases[] = {
        {"Acme?Spot?Basic", true, "Acme", "Spot", "Basic"},
        {"Acme?Spot? Basic ", true, "Acme", "Spot", "Basic"},
        {"Acme?Spot?", true, "Acme", "Spot", ""},
        {"Acme?What?Ever?Mode", true, "Acme", "What?Ever", "Mode"},
        {"??", true, "", "", ""},
        {"Acme?Spot", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : kCases)
    {
        wxString manufacturer, fixture, mode;
        EXPECT_EQ(c.ok, poPickFixtures::SplitPick(c.pick, &manufacturer, &fixture, &mode)) << c.pick;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.manufacturer, manufacturer) << c.pick;
        EXPECT_EQ(c.fixture, fixture) << c.pick;
        EXPECT_EQ(c.mode, mode) << c.pick;
    }
    EXPECT_EQ("Acme?Spot?Basic", poPickFixtures::JoinPick("Acme", "Spot", "Basic"));
    // Reuses Case with only the label and the mode filled in meaningfully. Just the last bracket,
    // the channel count, is cut off, so "Mode (with) words (12)" keeps its inner bracket.
    const Case kLabels[] = {
        {"Basic (5)", true, "", "", "Basic"},
        {"Split (1+1)", true, "", "", "Split"},
        {" (3)", true, "", "", ""},
        {"Mode (with) words (12)", true, "", "", "Mode (with) words"},
    };
    for (const Case& c : kLabels)
        EXPECT_EQ(c.mode, poPickFixtures::ModeOfLabel(c.pick)) << c.pick;
}

TEST_F(PickFixtures, ChoosingAModePicksItForTheSelectedName)
{
    // The two lists run in parallel: Wash starts without a pick, Beam with Trio.
    poPickFixtures dialog(nullptr, "Pick Fixtures", Strings({"Wash", "Beam"}),
                          Strings({"", "Acme?Trio?Plain"}));
    EXPECT_EQ("Pick Fixtures", dialog.GetTitle());
    ASSERT_EQ(2, dialog.GetList()->GetItemCount());
    EXPECT_EQ("Acme Trio Plain", dialog.GetList()->GetItemText(1, 1));
    // The first name is selected from the start, so the choices below apply to Wash and must leave
    // Beam alone.
    EXPECT_EQ(0, dialog.GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));

    Choose(dialog.GetManufacturerChoice(), "Acme");
    Choose(dialog.GetFixtureChoice(), "Pair");
    EXPECT_EQ("Split (1+1)", dialog.GetModeChoice()->GetStringSelection())
        << "a single mode is taken at once";
    // The label's "(1+1)" does not get into the pick, which holds the bare mode name.
    EXPECT_EQ(Strings({"Acme?Pair?Split", "Acme?Trio?Plain"}), dialog.GetPickedFixtures());
    EXPECT_EQ("Acme Pair Split", dialog.GetList()->GetItemText(0, 1));

    // "No Fixture" empties the selected name's pick.
    wxCommandEvent clear(wxEVT_BUTTON, poPickFixtures::poID_PICK_CLEAR);
    dialog.GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ("", dialog.GetPickedFixtures()[0]);
    EXPECT_EQ("Acme?Trio?Plain", dialog.GetPickedFixtures()[1]);
    // With two names, index 2 is one past the end and must be refused.
    EXPECT_FALSE(dialog.SetPick(2, "Acme?Spot?Basic"));
}
