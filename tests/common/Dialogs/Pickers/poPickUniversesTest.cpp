// The pick universes dialog as a user works it: "Add Universes" runs the
// universe wizard and the new universes are listed at once, named in the
// show's numbering style; "Match" turns an imported row from red to green.
#include "common/Dialogs/Pickers/poPickUniverses.h"

#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/Program/poGlobals.h"
#include "common/Wizards/poUniverseWizard.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"
#include "tests/support/luWizardSteps.h"

#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace
{
// Adds the texts in the order given. An empty text still counts as an entry: Strings({""}) holds
// one element, the pick of one imported row that is not matched yet.
wxArrayString Strings(std::initializer_list<wxString> texts)
{
    wxArrayString strings;
    for (const wxString& text : texts)
        strings.Add(text);
    return strings;
}

struct PickUniverses : poUniverseFixture, luWizardSteps
{
    // The numbering style is a global that outlives the test, so its value is kept before a test
    // can set it and put back by the destructor.
    PickUniverses() : m_SavedStyle(g_UniverseEnumerateStyle) {}
    ~PickUniverses() override
    {
        // The destructor body runs before the members and the base go, so the pool is emptied
        // while the scripted prompt is still there to take a question.
        ClearPool();
        g_UniverseEnumerateStyle = m_SavedStyle;
    }

    // The column's texts of every row of the list.
    static std::vector<wxString> Column(wxListCtrl* list, int column)
    {
        std::vector<wxString> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column));
        return texts;
    }

    // Presses "Add Universes" and answers the universe wizard: the name,
    // how many, sACN, the first number, Finish.
    void AddUniverses(poPickUniverses& dialog, const wxString& name, int count, int first)
    {
        // The script has to stand before the button is pressed, because the press returns only
        // after the modal wizard has ended. The first function picks the wizard to answer, the
        // second answers it page by page. Both run inside this call, so capturing the arguments by
        // reference holds.
        luModalWizardScript script([](luWizard& wizard) { return dynamic_cast<poUniverseWizard*>(&wizard) != nullptr; },
                                   [&](luWizard& wizard)
                                   {
                                       auto* names = Shown<luWizardPageTextAndSpinCtrl>(wizard);
                                       // A failed ASSERT leaves only this lambda. The remaining
                                       // pages are then unanswered, and the test itself goes on
                                       // after the press.
                                       ASSERT_NE(names, nullptr);
                                       names->GetTextCtrl()->SetValue(name);
                                       Spin(names->GetSpinCtrl(), count);
                                       luPressWizardButton(wizard, wxID_FORWARD);
                                       // The page is looked up again after each Forward, since
                                       // Shown gives the page of the wanted class that is up at
                                       // that moment.
                                       auto* type = Shown<luWizardPageRadio>(wizard);
                                       ASSERT_NE(type, nullptr);
                                       Select(type, poUNIVERSE_TYPE_SACN);
                                       luPressWizardButton(wizard, wxID_FORWARD);
                                       auto* id = Shown<luWizardPageSpinCtrl>(wizard);
                                       ASSERT_NE(id, nullptr);
                                       // Only the first number is entered; the wizard counts on
                                       // from it. With first 10 and count 3 the universes are 10,
                                       // 11 and 12.
                                       Spin(id->GetSpinCtrl(), first);
                                       luPressWizardButton(wizard, wxID_FORWARD); // Finish
                                   });
        wxCommandEvent press(wxEVT_BUTTON, poPickUniverses::poID_ADD_UNIVERSES);
        press.SetEventObject(&dialog);
        // The event is handled synchronously, so the wizard has come and gone when this returns
        // and the list can be read right after.
        dialog.GetEventHandler()->ProcessEvent(press);
        // Without this check a button that opens no wizard would show up only later, as a wrong
        // row count.
        EXPECT_TRUE(script.Ran());
        EXPECT_FALSE(script.TimedOut());
    }

    int m_SavedStyle;
    // No question of the dialog may wait for a real answer.
    luScriptedPrompt m_Prompt;
};
} // namespace

TEST_F(PickUniverses, AddUniversesListsTheNewUniversesNamedInTheShowsStyle)
{
    struct Case
    {
        int style;
        int count;
        // The names of the rows from the first one checked on.
        size_t from;
        std::vector<wxString> names;
        std::vector<wxString> ids;
    };
    // Letters carry on like spreadsheet columns. In the last case row 24 is the 25th universe, so
    // it is Y with number 10 + 24 = 34, and row 26 is the first one with two letters, AA with
    // number 36.
    const Case kCases[] = {
        {0, 3, 0, {"Floor 1", "Floor 2", "Floor 3"}, {"10", "11", "12"}},
        {1, 3, 0, {"Floor A", "Floor B", "Floor C"}, {"10", "11", "12"}},
        // Past Z the letters go on with two.
        {1, 28, 24, {"Floor Y", "Floor Z", "Floor AA", "Floor AB"}, {"34", "35", "36", "37"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", count " << c.count);
        // The universes of the case before would otherwise be listed in the new dialog, and the
        // check for an empty list below would fail.
        m_Pool.Clear(true, true, false);
        g_UniverseEnumerateStyle = c.style;
        poPickUniverses dialog(nullptr, "Pick Universes", Strings({"1"}), Strings({""}));
        dialog.Show();
        EXPECT_EQ(0, dialog.GetAvailableList()->GetItemCount());
        AddUniverses(dialog, "Floor", c.count, 10);
        wxListCtrl* available = dialog.GetAvailableList();
        // This must stop the test on a short list: the iterators below start at row c.from, 24 in
        // the last case, and would run past the end.
        ASSERT_EQ(c.count, available->GetItemCount());
        std::vector<wxString> names = Column(available, 0);
        std::vector<wxString> ids = Column(available, 1);
        EXPECT_EQ(c.names, std::vector<wxString>(names.begin() + static_cast<long>(c.from), names.end()));
        EXPECT_EQ(c.ids, std::vector<wxString>(ids.begin() + static_cast<long>(c.from), ids.end()));
        EXPECT_EQ(std::vector<wxString>(static_cast<size_t>(c.count), "sACN"), Column(available, 2));
        if (c.style == 1 && c.count == 3)
        {
            EXPECT_TRUE(luSaveWindowScreenshot(&dialog, luArtifactDir() + "/pick_universes_added.png"));
        }
    }
}

TEST_F(PickUniverses, MatchTurnsTheImportedRowFromRedToGreen)
{
    // Both universes go into the pool before the dialog is built, so they are in its available
    // list from the start, "Stage" in row 0.
    AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Floor");
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    // Texts and picks run in parallel. Row 0 is "1" without a pick, row 1 is "2" with the marker
    // and the pick "Floor".
    poPickUniverses dialog(nullptr, "Pick Universes", Strings({"1", marker + "2"}), Strings({"", "Floor"}));
    dialog.Show();
    luProcessPendingEvents();
    wxListCtrl* imported = dialog.GetImportedList();
    const wxColour red(255, 0, 0), green(0, 255, 0);
    ASSERT_EQ(2, imported->GetItemCount());
    // The marker is not shown; it makes the row green.
    EXPECT_EQ(std::vector<wxString>({"1", "2"}), Column(imported, 0));
    EXPECT_EQ(red, imported->GetItemTextColour(0));
    EXPECT_EQ(green, imported->GetItemTextColour(1));

    // Match joins the row selected on the left with the one selected on the right, so both need a
    // click before the event is sent.
    luClickRow(imported, 0);
    luClickRow(dialog.GetAvailableList(), 0);
    wxCommandEvent match(wxEVT_BUTTON, poPickUniverses::poID_MATCH);
    dialog.GetEventHandler()->ProcessEvent(match);
    EXPECT_EQ(green, imported->GetItemTextColour(0));
    EXPECT_EQ(green, imported->GetItemTextColour(1));
    // There is one pick per imported row, in row order: "Stage" comes from the match just made,
    // "Floor" was handed in with the constructor.
    EXPECT_EQ(Strings({"Stage", "Floor"}), dialog.GetPickedUniverses());
    EXPECT_TRUE(luSaveWindowScreenshot(&dialog, luArtifactDir() + "/pick_universes_matched.png"));
}

TEST_F(PickUniverses, AnAliasShowsTheUniverseItNamesByNameAndDesignation)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Floor");
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    // As the adjustment file stores them: by type code and number, and by
    // name from older files.
    poPickUniverses dialog(nullptr, "Pick Universes", Strings({marker + "1", marker + "2"}),
                           Strings({"0:2", "Stage"}));
    dialog.Show();
    luProcessPendingEvents();
    luClickRow(dialog.GetImportedList(), 0);
    // The alias "0:2" is resolved by type code 0 and number 2, which finds "Floor"; the number and
    // type are added to the name.
    EXPECT_EQ("Matched to: Floor (2 sACN)", dialog.GetStatus()->GetLabel());
    luClickRow(dialog.GetImportedList(), 1);
    // A pick stored by name is shown as it stands, without number and type.
    EXPECT_EQ("Matched to: Stage", dialog.GetStatus()->GetLabel());
}
