/*
 * Checks a dialog that edits the caller's vector of port universes through a choice of candidates,
 * a list of enabled rows, and a plus and a minus button. The tests fill the universe pool before
 * they construct the dialog, because the choice offers what the pool holds. Each press changes the
 * vector itself, so the tests compare both the vector and the visible rows after it. The number
 * format comes from a global flag, which the fixture puts back after each test.
 */
#include "common/Dialogs/Network/poSwitchPortArtNetFilterDialog.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

namespace
{
struct FilterDialog : poPoolFixture
{
    // Remembers the global flag before a test changes it. The destructor restores it even when an
    // ASSERT ends the test early, so one test's number format does not reach the next.
    FilterDialog() : m_SavedHex(g_ArtNetHex) {}
    ~FilterDialog() override { g_ArtNetHex = m_SavedHex; }

    static poUniverse* Universe(int number, int type, const wxString& name)
    {
        poUniverse* universe = FindOrCreateUniverse(number, type);
        universe->SetName(name);
        return universe;
    }
    // Joins the first column of the rows with '|', so that number, order and text are compared in
    // one string; two rows give "0A: Stage|FF: Last".
    static wxString Rows(const wxListCtrl* list)
    {
        wxString rows;
        for (long i = 0; i < list->GetItemCount(); ++i)
            rows += (i ? "|" : "") + list->GetItemText(i);
        return rows;
    }
    // Uses the same form as Rows(), so the expected texts of both controls can be written alike.
    static wxString Choices(const wxChoice* choice)
    {
        wxString texts;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            texts += (i ? "|" : "") + choice->GetString(i);
        return texts;
    }

    bool m_SavedHex;
};
} // namespace

TEST_F(FilterDialog, RowsAndChoicesNameArtNetUniversesTheSwitchCanCarry)
{
    Universe(5, poUNIVERSE_TYPE_SACN, "Wash");
    Universe(10, poUNIVERSE_TYPE_ARTNET, "Stage");
    Universe(300, poUNIVERSE_TYPE_ARTNET, "Far");
    Universe(255, poUNIVERSE_TYPE_ARTNET, "Last");
    struct Case
    {
        bool hex;
        const char* rows;
        const char* choices;
    };
    // The flag decides the number in front of the name. Hex shows the universe number as it is, 10
    // as 0A and 255 as FF; decimal counts from one, so the same two read 11 and 256.
    const Case kCases[] = {
        {true, "0A: Stage|FF: Last", "0A: Stage|FF: Last"},
        {false, "11: Stage|256: Last", "11: Stage|256: Last"},
    };
    for (const Case& c : kCases)
    {
        g_ArtNetHex = c.hex;
        // Declared before the dialog, which works on this vector, so it is destroyed after it.
        std::vector<poPortUniverse> list = {{10, poUNIVERSE_TYPE_ARTNET}, {255, poUNIVERSE_TYPE_ARTNET}};
        poSwitchPortArtNetFilterDialog dialog(nullptr, list, "Art-Net Filter");
        EXPECT_EQ("Art-Net Filter", dialog.GetTitle());
        EXPECT_EQ(c.rows, Rows(dialog.GetListCtrl()));
        EXPECT_EQ(c.choices, Choices(dialog.GetChoice())) << "no sACN universe, none above 255";
        EXPECT_EQ(wxNOT_FOUND, dialog.GetChoice()->GetSelection());
        EXPECT_EQ("Enabled Universes",
                  [&]
                  {
                      wxListItem column;
                      // GetColumn() fills only the fields named in the mask, so the text has to be
                      // asked for first.
                      column.SetMask(wxLIST_MASK_TEXT);
                      dialog.GetListCtrl()->GetColumn(0, column);
                      return column.GetText();
                  }());
    }
}

TEST_F(FilterDialog, PlusAddsTheChosenUniverseItselfAndOnlyOnce)
{
    g_ArtNetHex = false;
    // An sACN universe first in the pool shows the same text as Art-Net 10.
    Universe(11, poUNIVERSE_TYPE_SACN, "Stage");
    // Number 10 reads as 11 in decimal, just like the sACN universe 11. A search by the shown text
    // would find the wrong one, so the vector must receive number 10 with the Art-Net type.
    Universe(10, poUNIVERSE_TYPE_ARTNET, "Stage");
    Universe(20, poUNIVERSE_TYPE_ARTNET, "Side");
    std::vector<poPortUniverse> list;
    poSwitchPortArtNetFilterDialog dialog(nullptr, list, "Art-Net Filter");
    // Nothing chosen: nothing added.
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_ADD));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ("11: Stage|21: Side", Choices(dialog.GetChoice()));
    dialog.GetChoice()->SetSelection(0);
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_ADD));
    // The same universe again: it is already in the vector, which must stay at one entry.
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_ADD));
    // The inner parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<poPortUniverse>{{10, poUNIVERSE_TYPE_ARTNET}}), list);
    EXPECT_EQ("11: Stage", Rows(dialog.GetListCtrl()));
    dialog.GetChoice()->SetSelection(1);
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_ADD));
    EXPECT_EQ((std::vector<poPortUniverse>{{10, poUNIVERSE_TYPE_ARTNET}, {20, poUNIVERSE_TYPE_ARTNET}}),
              list);
    EXPECT_EQ("11: Stage|21: Side", Rows(dialog.GetListCtrl()));
}

TEST_F(FilterDialog, MinusRemovesEverySelectedRowAndItsEntry)
{
    g_ArtNetHex = true;
    for (int n : {1, 2, 3})
        Universe(n, poUNIVERSE_TYPE_ARTNET, wxString::Format("U%d", n));
    // A universe listed twice (a repeated load) has two rows, one entry each.
    std::vector<poPortUniverse> list = {{1, 1}, {2, 1}, {3, 1}, {2, 1}};
    poSwitchPortArtNetFilterDialog dialog(nullptr, list, "Art-Net Filter");
    ASSERT_EQ("01: U1|02: U2|03: U3|02: U2", Rows(dialog.GetListCtrl()));
    // Nothing selected: nothing removed.
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_REMOVE));
    EXPECT_EQ(4u, list.size());
    // Only row 1 stays. Rows move up as others go, so once row 0 is removed the old row 2 is row
    // 1, and a plain forward loop over the old numbers would miss its targets. Of the two equal
    // entries for universe 2 just the one behind row 3 may go, which a removal by value would not
    // ensure.
    for (long row : {0L, 2L, 3L})
        dialog.GetListCtrl()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(luPressButton(&dialog, poSwitchPortArtNetFilterDialog::ID_REMOVE));
    EXPECT_EQ((std::vector<poPortUniverse>{{2, 1}}), list);
    EXPECT_EQ("02: U2", Rows(dialog.GetListCtrl()));
    EXPECT_NE(nullptr, FindUniverse(1, poUNIVERSE_TYPE_ARTNET)) << "the universe stays in the show";
}

TEST_F(FilterDialog, Screenshot)
{
    g_ArtNetHex = false;
    for (int n : {0, 9, 42})
        Universe(n, poUNIVERSE_TYPE_ARTNET, wxString::Format("Truss %d", n));
    std::vector<poPortUniverse> list = {{0, 1}, {9, 1}};
    poSwitchPortArtNetFilterDialog* dialog =
        new poSwitchPortArtNetFilterDialog(nullptr, list, "Art-Net Filter");
    // The third choice is universe 42, the one not yet among the rows.
    dialog->GetChoice()->SetSelection(2);
    dialog->Show();
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    EXPECT_EQ(300, dialog->GetSize().y);
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "artnet_filter_dialog.png";
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, path));
    dialog->Destroy();
    // Runs while the vector still exists, so the queued dialog goes before the data it works on.
    luProcessPendingEvents();
}
