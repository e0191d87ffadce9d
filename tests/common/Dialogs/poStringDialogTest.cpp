/*
 * Checks the dialog that asks for one string: its layout, the selected proposal, the password mode
 * and the ways it can end. Modal runs return wxID_OK or wxID_CANCEL, whether a button is pressed
 * or the scripted prompt answers. A modeless dialog is given to a dialog manager, is hidden when
 * answered and is taken back with wxOK or wxCANCEL as its return code. The text stays readable
 * after either kind of run.
 */
#include "common/Dialogs/poStringDialog.h"
#include "Library/Dialogs/luDialogManager.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

TEST(StringDialog, LaysOutEmblemMessageAndField)
{
    poStringDialog dialog(nullptr, 3, "New Group Name", "Name", "Group 1");
    EXPECT_EQ(dialog.GetTitle(), "New Group Name");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetId(), 3);
    wxStaticBitmap* emblem =
        dynamic_cast<wxStaticBitmap*>(wxWindow::FindWindowByName("staticBitmap", &dialog));
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(emblem->GetSize(), wxSize(32, 32));
    EXPECT_EQ(emblem->GetPosition(), wxPoint(15, 15));
    wxStaticText* label = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", &dialog));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Name");
    wxTextCtrl* text = dialog.GetTextCtrl();
    EXPECT_EQ(text->GetName(), "text");
    EXPECT_EQ(text->GetSize().x, 300);
    EXPECT_FALSE(text->HasFlag(wxTE_PASSWORD));
    // The label stands left of the field.
    EXPECT_LT(label->GetPosition().x, text->GetPosition().x);
    // The buttons come below the field.
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
    // GetBottom is the last pixel row of the field, so a button at a greater y does not overlap
    // it.
    EXPECT_GT(ok->GetPosition().y, text->GetRect().GetBottom());
}

TEST(StringDialog, InitialValueIsSelectedSoTypingReplacesIt)
{
    poStringDialog dialog(nullptr, wxID_ANY, "T", "Name", "Old name");
    long from = -1, to = -1;
    dialog.GetTextCtrl()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "Old name" has eight characters, so 0 to 8 is the whole text.
    EXPECT_EQ(to, 8);
    // WriteText replaces the selection as typing does. ChangeValue would replace the text in
    // either case and so prove nothing about the selection.
    dialog.GetTextCtrl()->WriteText("N");
    EXPECT_EQ(dialog.GetValue(), "N");
}

// Users start typing as soon as the question opens: every letter lands in
// the field, and a blank is a blank, not a press of OK.
TEST(StringDialog, OpensWithTheFieldFocusedSoTypedLettersReplaceTheProposal)
{
    poStringDialog dialog(nullptr, wxID_ANY, "New Group Name", "Name", "Group 1");
    EXPECT_EQ(wxID_OK, luRunModalTyping(&dialog, "stage left"));
    EXPECT_EQ("stage left", dialog.GetValue());
}

TEST(StringDialog, PasswordFieldHidesTheTextButHandsItBack)
{
    poStringDialog dialog(nullptr, 0, "Wrong Password", "Password", "", true);
    EXPECT_TRUE(dialog.GetTextCtrl()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.GetValue(), "");
    dialog.GetTextCtrl()->ChangeValue("s3cret");
    // The style changes just what is drawn; the value comes back as the plain text, not as the
    // masking characters.
    EXPECT_EQ(dialog.GetValue(), "s3cret");
}

TEST(StringDialog, ModalRunReturnsTheStandardIdsNotTheAnswerCodes)
{
    poStringDialog confirmed(nullptr, wxID_ANY, "T", "Name", "abc");
    EXPECT_EQ(luRunModalPressing(&confirmed, wxID_OK), wxID_OK);
    EXPECT_EQ(confirmed.GetReturnCode(), wxID_OK);
    EXPECT_EQ(confirmed.GetValue(), "abc");

    poStringDialog cancelled(nullptr, wxID_ANY, "T", "Name", "abc");
    EXPECT_EQ(luRunModalPressing(&cancelled, wxID_CANCEL), wxID_CANCEL);
}

TEST(StringDialog, AnsweredThroughThePromptLikeAnyModalDialog)
{
    luScriptedPrompt prompt;
    // The function stands in for the user: it gets the dialog being shown and its result becomes
    // the result of ShowModal. If another kind of dialog arrived, the cast would give null, the
    // text would stay "Group 1" and the last check would fail.
    prompt.AnswerModal(
        [](wxDialog* shown)
        {
            poStringDialog* dialog = dynamic_cast<poStringDialog*>(shown);
            if (dialog)
                dialog->GetTextCtrl()->ChangeValue("Stage left");
            return wxID_OK;
        });
    poStringDialog dialog(nullptr, wxID_ANY, "T", "Name", "Group 1");
    ASSERT_EQ(luPrompt::Get().ShowModal(&dialog), wxID_OK);
    EXPECT_EQ(dialog.GetValue(), "Stage left");
}

TEST(StringDialog, ModelessDialogLeavesTheAnswerCodesForItsOwner)
{
    enum Action
    {
        PressOk,
        PressCancel,
        CloseBox
    };
    struct Case
    {
        Action action;
        int answer;
    };
    const Case cases[] = {
        {PressOk, wxOK},
        {PressCancel, wxCANCEL},
        {CloseBox, wxCANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.action));
        luDialogManager manager;
        // The dialog is ended with Destroy further down, so it must live on the heap.
        poStringDialog* dialog = new poStringDialog(nullptr, 0, "Wrong Password", "Password", "", true);
        manager.Add(dialog);
        luProcessPendingEvents();
        dialog->GetTextCtrl()->ChangeValue("pw");
        if (c.action == PressOk)
            luPressButton(dialog, wxID_OK);
        else if (c.action == PressCancel)
            luPressButton(dialog, wxID_CANCEL);
        else
            dialog->Close();
        luProcessPendingEvents();
        // The answered dialog is hidden but alive, so its code and its text can both be read
        // before Destroy. Null here would mean that it was never hidden.
        wxDialog* taken = manager.TakeHidden();
        ASSERT_EQ(taken, dialog);
        EXPECT_EQ(taken->GetReturnCode(), c.answer);
        EXPECT_EQ(dialog->GetValue(), "pw");
        taken->Destroy();
        luProcessPendingEvents();
    }
}

TEST(StringDialog, ScreenshotShowsEmblemFieldAndButtons)
{
    poStringDialog* dialog =
        new poStringDialog(nullptr, wxID_ANY, "Change the Group name", "Name", "Group 1");
    dialog->Show();
    const wxImage image = luCaptureWindow(dialog);
    ASSERT_TRUE(image.IsOk());
    // An empty window has very few colours; more than eight shows that controls, text and emblem
    // were drawn.
    EXPECT_GT(luCountColours(image), 8u);
    // The picture is kept so that a person can look at the layout.
    EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/string_dialog.png", wxBITMAP_TYPE_PNG));
    dialog->Destroy();
    luProcessPendingEvents();
}
