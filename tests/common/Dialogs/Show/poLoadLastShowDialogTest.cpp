// The offer to open the last show, as the main frame shows it at start-up:
// modeless, counting seven seconds down on its gauge and then answering
// Yes by itself; a person's answer at any moment before stands.
#include "common/Dialogs/Show/poLoadLastShowDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace
{
constexpr int kSteps = poLoadLastShowDialog::kCountdown / poLoadLastShowDialog::kStep; // 140

wxString FindLabel(wxWindow* window, const wxString& prefix)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (wxStaticText* text = dynamic_cast<wxStaticText*>(child))
        {
            if (text->GetLabel().StartsWith(prefix))
                return text->GetLabel();
        }
        const wxString inner = FindLabel(child, prefix);
        if (!inner.empty())
            return inner;
    }
    return wxEmptyString;
}
} // namespace

TEST(LoadLastShowDialog, CountsSevenSecondsDownToYesAndAnAnswerBeforeStands)
{
    const wxString path = "/home/tech/Shows/Gala.pqm";
    enum Action
    {
        None,
        PressYes,
        PressNo,
        CloseBox,
    };
    struct Case
    {
        const char* what;
        Action action;
        int atStep;     // steps of the countdown (50 ms each) before the action
        int answer;     // the return code the frame reads
        int answeredAt; // the step at which the dialog hid
    };
    const Case kCases[] = {
        {"nothing pressed: Yes after seven seconds", None, 0, wxYES, kSteps},
        {"Yes at once", PressYes, 0, wxYES, 0},
        {"No at once", PressNo, 0, wxNO, 0},
        {"No in the last second", PressNo, kSteps - 15, wxNO, kSteps - 15},
        {"No at the last step before the countdown ends", PressNo, kSteps - 1, wxNO, kSteps - 1},
        {"the close box declines", CloseBox, 70, wxNO, 70},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poLoadLastShowDialog* dialog = new poLoadLastShowDialog(nullptr, 6093, path);
        wxWeakRef<wxDialog> alive(dialog);
        EXPECT_EQ(path, dialog->GetTitle());
        EXPECT_EQ(path, dialog->GetShowName());
        EXPECT_EQ("Load " + path + "?", FindLabel(dialog, "Load "));
        EXPECT_EQ(GetLightGreyColour(), dialog->GetBackgroundColour());
        EXPECT_EQ(GetDarkGreyColour(), dialog->GetForegroundColour());
        wxGauge* gauge = dynamic_cast<wxGauge*>(dialog->FindWindow(6001));
        ASSERT_NE(nullptr, gauge);
        EXPECT_EQ(poLoadLastShowDialog::kCountdown, gauge->GetRange());
        EXPECT_EQ(poLoadLastShowDialog::kCountdown, gauge->GetValue());
        EXPECT_EQ(0, dialog->GetReturnCode());
        // Shown as the frame shows it; the event loop does not run here, so
        // only the steps the test sends count down.
        dialog->Show();

        // The countdown, a timer step at a time, up to twice its length:
        // the dialog hides at its answer and the answer never changes.
        int answeredAt = -1;
        for (int step = 0; step <= 2 * kSteps; ++step)
        {
            if (step == c.atStep)
            {
                if (c.action == PressYes)
                    EXPECT_TRUE(luPressButton(dialog, wxID_YES));
                else if (c.action == PressNo)
                    EXPECT_TRUE(luPressButton(dialog, wxID_NO));
                else if (c.action == CloseBox)
                    dialog->Close();
            }
            if (answeredAt < 0 && !dialog->IsShown())
            {
                answeredAt = step;
                EXPECT_EQ(c.answer, dialog->GetReturnCode());
            }
            if (answeredAt < 0)
            {
                EXPECT_EQ(0, dialog->GetReturnCode()) << "step " << step;
                EXPECT_EQ(poLoadLastShowDialog::kCountdown - step * poLoadLastShowDialog::kStep,
                          gauge->GetValue());
            }
            wxTimerEvent tick;
            tick.SetId(6000);
            dialog->GetEventHandler()->ProcessEvent(tick);
        }
        EXPECT_EQ(c.answeredAt, answeredAt);
        EXPECT_EQ(c.answer, dialog->GetReturnCode());
        EXPECT_FALSE(dialog->IsShown());
        // Answered, it stays for the frame to reap; the event loop changes
        // nothing more.
        luRunEventLoopFor(150);
        ASSERT_TRUE(alive);
        EXPECT_EQ(c.answer, dialog->GetReturnCode());
        dialog->Destroy();
        luProcessPendingEvents();
    }
}

TEST(LoadLastShowDialog, EscapeDeclinesTheOffer)
{
    poLoadLastShowDialog* dialog = new poLoadLastShowDialog(nullptr, 6093, "/home/tech/Shows/Gala.pqm");
    dialog->Show();
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    // The keyboard where the dialog puts it when it opens.
    ASSERT_TRUE(luGdkKey(dialog, WXK_ESCAPE));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return dialog->GetReturnCode() != 0; }, luWaitDeadlineMs));
    EXPECT_EQ(wxNO, dialog->GetReturnCode());
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
    luProcessPendingEvents();
}

TEST(LoadLastShowDialog, ItsOwnTimerCountsDownWhileItIsShown)
{
    poLoadLastShowDialog* dialog = new poLoadLastShowDialog(nullptr, 6093, "/home/tech/Shows/Gala.pqm");
    dialog->Show();
    ASSERT_TRUE(luWaitUntilMapped(dialog));
    wxGauge* gauge = dynamic_cast<wxGauge*>(dialog->FindWindow(6001));
    ASSERT_NE(nullptr, gauge);
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return gauge->GetValue() <= poLoadLastShowDialog::kCountdown - 300; }, 5000));
    EXPECT_EQ(0, gauge->GetValue() % poLoadLastShowDialog::kStep);
    EXPECT_EQ(0, dialog->GetReturnCode());
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, luArtifactDir() + wxFileName::GetPathSeparator() +
                                                   "load_last_show_dialog.png"));
    dialog->Destroy();
    luProcessPendingEvents();
}
