/*
 * Checks the dialog that matches imported fixture names to entries of the library, and the text
 * form in which it keeps a pick. The dialog hands back two arrays with equal indices: the picks,
 * and the imported names, where a matched name gets a marker in front. The list shows the names in
 * a simplified form, so the tests make sure that a press acts on the entry behind the row and not
 * on one that looks the same. Messages go to a scripted prompt, whose record is compared.
 */
#include "common/Dialogs/Pickers/poPickFixtures.h"

#include "common/ImportFile/poAdjustmentFile.h"

#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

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
    // Handles the pending events before it returns, so the dialog has taken note of the row when a
    // button is pressed next.
    static void SelectRow(poPickFixtures& dialog, long row)
    {
        dialog.GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        luProcessPendingEvents();
    }
    // Sent to the dialog itself, where a button's click would arrive after passing up from the
    // button.
    static void Press(poPickFixtures& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog.GetEventHandler()->ProcessEvent(event);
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
        // The empty texts of the refused cases are mere fillers; the outputs are not compared
        // after a refusal.
        if (!c.ok)
            continue;
        EXPECT_EQ(c.manufacturer, manufacturer) << c.pick;
        EXPECT_EQ(c.fixture, fixture) << c.pick;
        EXPECT_EQ(c.mode, mode) << c.pick;
    }
    EXPECT_EQ("Acme?Spot?Basic", poPickFixtures::JoinPick("Acme", "Spot", "Basic"));
    // Reuses the struct with the label in the first field, and only the mode is compared. Just the
    // last bracket is cut off, so "Mode (with) words (12)" keeps its "(with)", and " (3)" leaves
    // nothing.
    const Case kLabels[] = {
        {"Basic (5)", true, "", "", "Basic"},
        {"Split (1+1)", true, "", "", "Split"},
        {" (3)", true, "", "", ""},
        {"Mode (with) words (12)", true, "", "", "Mode (with) words"},
    };
    for (const Case& c : kLabels)
        EXPECT_EQ(c.mode, poPickFixtures::ModeOfLabel(c.pick)) << c.pick;
}

TEST_F(PickFixtures, MatchAndUnmatchActOnTheSelectedRowsOwnEntry)
{
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    // Two entries that read alike ("A?B" and "A B") stay apart.
    poPickFixtures dialog(nullptr, "Pick Fixtures", Strings({"A?B", "A B", "Wash"}), Strings({"", "", ""}));
    dialog.SetPick(2, "Acme?Trio?Plain");
    ASSERT_EQ(3, dialog.GetList()->GetItemCount());
    // The list shows a blank for the separator, so "A?B" in row 0 reads just like row 1.
    EXPECT_EQ("A B", dialog.GetList()->GetItemText(0));
    EXPECT_EQ("A B", dialog.GetList()->GetItemText(1));
    // Red marks a row without a pick, green one that has a pick, as SetPick() gave to row 2.
    EXPECT_EQ(wxColour(255, 0, 0), dialog.GetList()->GetItemTextColour(1));
    EXPECT_EQ(wxColour(0, 255, 0), dialog.GetList()->GetItemTextColour(2));

    // Nothing selected: the dialog says what is missing.
    Press(dialog, poPickFixtures::poID_MATCH);
    SelectRow(dialog, 1);
    // With a row selected but no tree item, the second press gets past the first check and stops
    // at the library one.
    dialog.GetTree()->UnselectAll();
    Press(dialog, poPickFixtures::poID_MATCH);
    // A manufacturer alone names no fixture or mode, so this press is refused with the third
    // message.
    dialog.GetTree()->SelectItem(dialog.FindLibraryItem("Acme"));
    Press(dialog, poPickFixtures::poID_MATCH);
    ASSERT_EQ(3u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("No Imported Fixture Selected", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("No Library Fixture Selected", m_Prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ("Please make sure to have a fixture selected instead of a root item",
              m_Prompt.GetQuestions()[2].m_Message);

    dialog.GetTree()->SelectItem(dialog.FindLibraryItem("Acme", "Pair", "Split"));
    SelectRow(dialog, 1);
    Press(dialog, poPickFixtures::poID_MATCH);
    // Only index 1 changes. Row 0 shows the same text and keeps its empty pick, so the entry is
    // found by row and not by name.
    EXPECT_EQ(Strings({"", "Acme?Pair?Split", "Acme?Trio?Plain"}), dialog.GetPickedFixtures());
    EXPECT_EQ(wxSplit("A?B|" + marker + "A B|" + marker + "Wash", '|'), dialog.GetUnknownFixtures());
    EXPECT_EQ(wxColour(0, 255, 0), dialog.GetList()->GetItemTextColour(1));
    SelectRow(dialog, 1);
    EXPECT_EQ("Matched to: Acme Pair Split", dialog.GetStatus()->GetLabel());

    // Unmatch restores the entry and empties its pick.
    SelectRow(dialog, 2);
    // Also takes off the marker that SetPick() had put in front of "Wash".
    Press(dialog, poPickFixtures::poID_UNMATCH);
    EXPECT_EQ(Strings({"", "Acme?Pair?Split", ""}), dialog.GetPickedFixtures());
    EXPECT_EQ("Wash", dialog.GetUnknownFixtures()[2]);
    EXPECT_EQ(wxColour(255, 0, 0), dialog.GetList()->GetItemTextColour(2));
    // The library was asked once for the manufacturer.
    dialog.GetTree()->Expand(dialog.FindLibraryItem("Acme"));
    // FindLibraryItem() had already loaded this manufacturer, so expanding it reads nothing more.
    EXPECT_EQ(1, dialog.GetLibraryReads());
    // The indices run from 0 to 2, so a pick for 3 is refused.
    EXPECT_FALSE(dialog.SetPick(3, "Acme?Spot?Basic"));

    // Cancel hands back what the dialog was given.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog.GetEventHandler()->ProcessEvent(cancel);
    // Undoes the match made by the button, and "A B" loses its marker again.
    EXPECT_EQ(Strings({"", "", ""}), dialog.GetPickedFixtures());
    EXPECT_EQ(Strings({"A?B", "A B", "Wash"}), dialog.GetUnknownFixtures());
}
