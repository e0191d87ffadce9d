/*
 * Checks a dialog that puts four answers about a network node to the user and keeps the chosen one
 * until the caller reads it. The first test inspects a dialog that was never shown, the second
 * presses each button on a fresh dialog and then closes one, and the last saves a picture. A press
 * or the close box only hides the window, so GetResult() is read afterwards and the heap-made
 * dialogs are destroyed by the tests.
 */
#include "common/Dialogs/Network/poProgramNodeDialog.h"

#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
const char* const kMessage = "To (re)program the network node press [Program]\nTo read the current "
                             "configuration press [Read]\nOtherwise press [Dismiss]";
} // namespace

TEST(ProgramNodeDialog, ButtonsCarryTheStockIdsAndProgramIsTheDefault)
{
    poProgramNodeDialog dialog(nullptr, 1, "Inequalities Detected for 'A'", kMessage);
    EXPECT_EQ(1, dialog.GetId());
    EXPECT_EQ("dialog", dialog.GetName());
    EXPECT_TRUE(dialog.HasFlag(wxSTAY_ON_TOP));
    // Dismiss is the answer from the start, so a dialog that nobody answered reads as dismissed.
    EXPECT_EQ(poProgramNodeDialog::kDismiss, dialog.GetResult());
    ASSERT_NE(nullptr, wxWindow::FindWindowByName("staticBitmap", &dialog));
    const wxStaticText* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", &dialog));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(kMessage, text->GetLabel());
    struct Case
    {
        int id;
        const char* label;
    };
    const Case kButtons[] = {
        {wxID_YESTOALL, "Program All"}, {wxID_YES, "Program"}, {wxID_NO, "Read"}, {wxID_CANCEL, "Dismiss"}};
    // Lies left of any button, so the first one passes even at x 0; each later one must have a
    // larger x than its predecessor.
    int left = -1;
    for (const Case& c : kButtons)
    {
        wxButton* button = dynamic_cast<wxButton*>(dialog.FindWindow(c.id));
        ASSERT_NE(nullptr, button) << c.label;
        EXPECT_EQ(c.label, button->GetLabel());
        EXPECT_GT(button->GetPosition().x, left) << c.label << " stands right of the one before";
        left = button->GetPosition().x;
    }
    EXPECT_EQ(dialog.FindWindow(wxID_YES), dialog.GetDefaultItem());
}

TEST(ProgramNodeDialog, EachButtonStoresItsAnswerAndHides)
{
    struct Case
    {
        int id;
        int answer;
    };
    const Case kCases[] = {
        {wxID_YES, poProgramNodeDialog::kProgram},
        {wxID_NO, poProgramNodeDialog::kRead},
        {wxID_YESTOALL, poProgramNodeDialog::kProgramAll},
        {wxID_CANCEL, poProgramNodeDialog::kDismiss},
    };
    for (const Case& c : kCases)
    {
        // Made on the heap because Destroy() deletes the window itself; a dialog on the stack
        // would be deleted a second time at the end of its scope.
        poProgramNodeDialog* dialog = new poProgramNodeDialog(nullptr, 1, "T", kMessage);
        dialog->Show();
        // A button of another id changes nothing.
        wxCommandEvent other(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(other);
        EXPECT_TRUE(dialog->IsShown());
        ASSERT_TRUE(luPressButton(dialog, c.id));
        EXPECT_EQ(c.answer, dialog->GetResult()) << c.id;
        EXPECT_FALSE(dialog->IsShown()) << c.id;
        dialog->Destroy();
    }
    // The close box answers "Dismiss" and only hides the dialog.
    poProgramNodeDialog* dialog = new poProgramNodeDialog(nullptr, 1, "T", kMessage);
    dialog->Show();
    // Close() without force sends an event that the dialog may answer by hiding, so the object
    // still exists when its result is read.
    dialog->Close();
    EXPECT_EQ(poProgramNodeDialog::kDismiss, dialog->GetResult());
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
    // Destroy() on a top-level window only queues the deletion, so the queue is worked off before
    // the next test begins.
    luProcessPendingEvents();
}

TEST(ProgramNodeDialog, Screenshot)
{
    poProgramNodeDialog* dialog =
        new poProgramNodeDialog(nullptr, 1, "Inequalities Detected for 'Stage Left' (ID: 4)",
                                wxString(kMessage) + "\nCause could be a difference in firmware. Please "
                                                     "update if necessary");
    dialog->Show();
    // Show() can return before the window system has mapped the window, and a picture taken too
    // early would miss the content.
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "program_node_dialog.png";
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, path));
    // A window that was never painted would give one flat colour, so more than three show that
    // something was drawn.
    EXPECT_GT(luCountColours(luGrabWindow(dialog)), 3u);
    dialog->Destroy();
    luProcessPendingEvents();
}
