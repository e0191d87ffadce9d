/*
 * Checks a dialog that asks for several strings at once, one labelled text field per label. The
 * tests build it from a list of labels, fill the fields directly or by typing, end it with OK or
 * Cancel and read the values back by index. Labels, fields and values share one order, so index 1
 * is "New Password" in each of them.
 */
#include "common/Dialogs/poMultiStringDialog.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
wxArrayString PasswordLabels()
{
    wxArrayString labels;
    labels.Add("Old Password");
    labels.Add("New Password");
    labels.Add("Repeat New Password");
    return labels;
}

// Looks at direct children in the order they were added to the dialog, so the result also shows
// the order in which the fields were created.
std::vector<wxTextCtrl*> TextsOf(wxDialog* dialog)
{
    std::vector<wxTextCtrl*> texts;
    for (wxWindow* child : dialog->GetChildren())
    {
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
            texts.push_back(text);
    }
    return texts;
}
} // namespace

TEST(MultiStringDialog, OneEmptyLabelledFieldPerLabelInOrder)
{
    poMultiStringDialog dialog(nullptr, wxID_ANY, "Change Password", PasswordLabels());
    const std::vector<wxTextCtrl*> texts = TextsOf(&dialog);
    ASSERT_EQ(texts.size(), 3u);
    wxArrayString labels;
    for (wxWindow* child : dialog.GetChildren())
    {
        if (wxStaticText* label = dynamic_cast<wxStaticText*>(child))
            labels.Add(label->GetLabel());
    }
    // The labels were gathered in child order, so this compares their order as well as their
    // texts.
    EXPECT_EQ(labels, PasswordLabels());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(texts[i], dialog.GetTextCtrl(i));
        EXPECT_EQ(texts[i]->GetValue(), "");
        EXPECT_EQ(texts[i]->GetName(), "text");
        EXPECT_EQ(texts[i]->GetSize().x, 300);
        EXPECT_FALSE(texts[i]->HasFlag(wxTE_PASSWORD));
        if (i > 0)
        {
            EXPECT_GT(texts[i]->GetPosition().y, texts[i - 1]->GetPosition().y);
        }
    }
    // Three labels give the indexes 0 to 2; one past the end gives null, not the last field.
    EXPECT_EQ(dialog.GetTextCtrl(3), nullptr);
}

TEST(MultiStringDialog, ValuesComeBackInLabelOrderFromHiddenFields)
{
    poMultiStringDialog dialog(nullptr, wxID_ANY, "Change Password", PasswordLabels(), true);
    const char* const typed[] = {"old", "new", "new!"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(dialog.GetTextCtrl(i)->HasFlag(wxTE_PASSWORD));
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        dialog.GetTextCtrl(i)->ChangeValue(typed[i]);
    }
    EXPECT_EQ(luRunModalPressing(&dialog, wxID_OK), wxID_OK);
    const wxArrayString values = dialog.GetValues();
    ASSERT_EQ(values.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(values[i], typed[i]);
}

TEST(MultiStringDialog, NoLabelsGivesOnlyTheEmblemAndTheButtons)
{
    poMultiStringDialog dialog(nullptr, wxID_ANY, "T", wxArrayString());
    EXPECT_TRUE(TextsOf(&dialog).empty());
    EXPECT_EQ(wxWindow::FindWindowByName("staticText", &dialog), nullptr);
    EXPECT_NE(wxWindow::FindWindowByName("staticBitmap", &dialog), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
    EXPECT_TRUE(dialog.GetValues().empty());
}

TEST(MultiStringDialog, KeepsItsOwnCopyOfTheLabels)
{
    wxArrayString labels = PasswordLabels();
    poMultiStringDialog dialog(nullptr, wxID_ANY, "T", labels);
    // Emptying the caller's array would leave the dialog without labels if it merely referred to
    // that array.
    labels.Clear();
    EXPECT_EQ(dialog.GetLabels(), PasswordLabels());
    EXPECT_EQ(dialog.GetValues().size(), 3u);
}

TEST(MultiStringDialog, CancelledRunReturnsCancel)
{
    luScriptedPrompt prompt;
    // The script ends this run without touching a button; the second run below presses the real
    // Cancel button.
    prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    poMultiStringDialog dialog(nullptr, wxID_ANY, "T", PasswordLabels());
    EXPECT_EQ(luPrompt::Get().ShowModal(&dialog), wxID_CANCEL);
    EXPECT_EQ(luRunModalPressing(&dialog, wxID_CANCEL), wxID_CANCEL);
}

TEST(MultiStringDialog, OpensWithTheFirstFieldFocused)
{
    poMultiStringDialog dialog(nullptr, wxID_ANY, "Set Password", PasswordLabels(), false);
    // No control is named for the typing, so the letters reach the first field just when it has
    // the focus on opening. The empty second field shows that none went astray.
    EXPECT_EQ(wxID_OK, luRunModalTyping(&dialog, "old one"));
    EXPECT_EQ("old one", dialog.GetValues()[0]);
    EXPECT_EQ("", dialog.GetValues()[1]);
}
