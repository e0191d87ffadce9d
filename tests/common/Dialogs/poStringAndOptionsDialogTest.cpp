/*
 * Checks a dialog with one text field and a list of options below it. The tests run it in two
 * ways, modal with a button pressed, or modeless under a dialog manager, and then read the text
 * and the chosen index from it. The ways differ in their result: a modal run gives the wxID_
 * codes, a modeless one leaves wxOK or wxCANCEL as the return code.
 */
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "Library/Dialogs/luDialogManager.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
wxArrayString Options()
{
    wxArrayString options;
    options.Add("Fixtures");
    options.Add("Universes");
    options.Add("Network Items");
    return options;
}
} // namespace

TEST(StringAndOptionsDialog, ShowsTheFieldAndTheOptionsWithNoneChosen)
{
    poStringAndOptionsDialog dialog(nullptr, wxID_ANY, "New Tab", "Name", Options(), "Show", "Tab 1");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetValue(), "Tab 1");
    // Both start at -1, which no selection in the field gives, so the 0 and 5 below must have been
    // written by the call. "Tab 1" has five characters, so the proposal is selected as a whole.
    long from = -1, to = -1;
    dialog.GetTextCtrl()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(dialog.GetTextCtrl()->GetSize().x, 300);

    wxChoice* choice = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("choice", &dialog));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice, dialog.GetChoice());
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(2), "Network Items");
    // With -1 for no choice, the caller can tell an untouched list from index 0, "Fixtures".
    EXPECT_EQ(dialog.GetSelection(), -1);
    // The choice row comes below the text row.
    EXPECT_GT(choice->GetPosition().y, dialog.GetTextCtrl()->GetPosition().y);

    wxArrayString labels;
    for (wxWindow* child : dialog.GetChildren())
    {
        if (wxStaticText* label = dynamic_cast<wxStaticText*>(child))
            labels.Add(label->GetLabel());
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Name");
    EXPECT_EQ(labels[1], "Show");
    EXPECT_NE(wxWindow::FindWindowByName("staticBitmap", &dialog), nullptr);
}

TEST(StringAndOptionsDialog, ConfirmedWithoutChoosingReportsNoChoice)
{
    poStringAndOptionsDialog dialog(nullptr, wxID_ANY, "T", "Name", Options(), "Show", "x");
    EXPECT_EQ(luRunModalPressing(&dialog, wxID_OK), wxID_OK);
    EXPECT_EQ(dialog.GetSelection(), -1);
}

TEST(StringAndOptionsDialog, ChosenOptionAndTextAreReadAfterOk)
{
    poStringAndOptionsDialog dialog(nullptr, wxID_ANY, "T", "Name", Options(), "Show", "x");
    // Indexes count from 0, so 1 is "Universes".
    dialog.GetChoice()->SetSelection(1);
    dialog.GetTextCtrl()->ChangeValue("Patch");
    EXPECT_EQ(luRunModalPressing(&dialog, wxID_OK), wxID_OK);
    EXPECT_EQ(dialog.GetSelection(), 1);
    EXPECT_EQ(dialog.GetValue(), "Patch");
}

TEST(StringAndOptionsDialog, EmptyOptionListStillWorks)
{
    // Without options the list is still created, just empty, so GetChoice can be used without a
    // check.
    poStringAndOptionsDialog dialog(nullptr, wxID_ANY, "T", "Name", wxArrayString(), "Show", "");
    EXPECT_EQ(dialog.GetChoice()->GetCount(), 0u);
    EXPECT_EQ(dialog.GetSelection(), -1);
    EXPECT_EQ(dialog.GetValue(), "");
}

TEST(StringAndOptionsDialog, ModelessButtonsLeaveTheAnswerCodes)
{
    const int buttons[] = {wxID_OK, wxID_CANCEL};
    const int answers[] = {wxOK, wxCANCEL};
    for (int i = 0; i < 2; ++i)
    {
        luDialogManager manager;
        // Made on the heap because it is ended with Destroy, which deletes the window itself.
        poStringAndOptionsDialog* dialog =
            new poStringAndOptionsDialog(nullptr, 1, "T", "Name", Options(), "Show", "x");
        manager.Add(dialog);
        luProcessPendingEvents();
        luPressButton(dialog, buttons[i]);
        luProcessPendingEvents();
        // A pressed button hides the modeless dialog instead of deleting it, so the manager can
        // still hand it over with its answer. From here on the test has to destroy it.
        wxDialog* taken = manager.TakeHidden();
        ASSERT_EQ(taken, dialog);
        EXPECT_EQ(taken->GetReturnCode(), answers[i]);
        taken->Destroy();
        luProcessPendingEvents();
    }
}

TEST(StringAndOptionsDialog, OpensWithTheFieldFocusedSoTypedLettersReplaceTheProposal)
{
    poStringAndOptionsDialog dialog(nullptr, wxID_ANY, "New Tab", "Name", Options(), "Show", "Tab 1");
    // The typed text takes the place of "Tab 1" because the proposal is selected on opening;
    // otherwise the two would be joined.
    EXPECT_EQ(wxID_OK, luRunModalTyping(&dialog, "front truss"));
    EXPECT_EQ("front truss", dialog.GetValue());
}
