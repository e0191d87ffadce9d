// The progress of opening a show as the main frame runs it: the window
// named after the file, its path as the first line until the first section
// is read, the section lines and percentages after it, and the main window
// usable again once the show is loaded.
#include "common/Dialogs/Show/poLoadingShowDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdint>
#include <memory>

TEST(LoadingShowDialog, NamesTheFileShowsEachSectionAndGivesTheWindowBack)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Poltra v4", wxDefaultPosition, wxSize(800, 500));
    frame->Show();
    luProcessPendingEvents();
    const wxString path = "/home/tech/Shows/Gala.pqm";
    {
        std::unique_ptr<poLoadingShowDialog> progress(
            new poLoadingShowDialog(frame, path, "Loading, Please wait.."));
        EXPECT_EQ("Loading Show 'Gala.pqm'", progress->GetTitle());
        EXPECT_EQ(path, progress->GetMessage());
        EXPECT_EQ(100, progress->GetRange());
        EXPECT_EQ(0, progress->GetValue());
        EXPECT_EQ(GetLightGreyColour(), progress->GetBackgroundColour());
        EXPECT_EQ(GetDarkGreyColour(), progress->GetForegroundColour());

        progress->Show();
        progress->Raise();
        ASSERT_TRUE(luWaitUntilMapped(progress.get()));
        // While the show is read, the main window takes no input.
        EXPECT_FALSE(frame->IsEnabled());
        progress->SetProgress(40, "Loading Fixtures");
        EXPECT_EQ(40, progress->GetValue());
        EXPECT_EQ("Loading Fixtures", progress->GetMessage());
        luRunEventLoopFor(100);
        EXPECT_TRUE(luSaveWindowScreenshot(progress.get(), luArtifactDir() + wxFileName::GetPathSeparator() +
                                                               "loading_show_dialog.png"));
        // A percentage out of range is held at the ends.
        progress->SetProgress(-5, "Loading Universes");
        EXPECT_EQ(0, progress->GetValue());
        progress->SetProgress(100, "Loading Done");
        progress->Hide();
        EXPECT_TRUE(frame->IsEnabled());
    }
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    luProcessPendingEvents();
}

// A show of many short sections does not run an event pass for each: the
// changes that follow the last shown one within the gap are skipped, but
// the first and the end are always shown. The dialog's clock is the
// test's, so every step is checked however fast the machine is.
TEST(LoadingShowDialog, ShowsCloseChangesOnceAndAlwaysTheEnd)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Poltra v4", wxDefaultPosition, wxSize(800, 500));
    frame->Show();
    luProcessPendingEvents();
    constexpr int64_t kGap = poLoadingShowDialog::kMinShownGapMs;
    struct Step
    {
        int64_t at;
        int percentage;
        const char* message;
        bool shown;
    };
    const Step kSteps[] = {
        {5000, 10, "Loading Universes", true},               // the first
        {5000, 20, "Loading Fixtures", false},               // at once after it
        {5000 + kGap - 1, 30, "Loading Groups", false},      // still within the gap
        {5000 + kGap, 40, "Loading Network Items", true},    // the gap has passed
        {5000 + kGap + 1, 50, "Loading RDM Devices", false}, // the gap counts from there
        {5000 + kGap + 1, 100, "Loading Done", true},        // the end, however soon
    };
    int64_t now = 0;
    {
        std::unique_ptr<poLoadingShowDialog> progress(
            new poLoadingShowDialog(frame, "/home/tech/Shows/Gala.pqm", "Loading, Please wait.."));
        progress->SetClock([&now] { return now; });
        progress->Show();
        ASSERT_TRUE(luWaitUntilMapped(progress.get()));
        int shown = 0;
        int value = 0;
        wxString message = progress->GetMessage();
        for (const Step& step : kSteps)
        {
            SCOPED_TRACE(step.message);
            now = step.at;
            progress->SetProgress(step.percentage, step.message);
            if (step.shown)
            {
                ++shown;
                value = step.percentage;
                message = step.message;
            }
            EXPECT_EQ(shown, progress->GetShownCount());
            EXPECT_EQ(value, progress->GetValue());
            EXPECT_EQ(message.ToStdString(), progress->GetMessage().ToStdString());
        }
        progress->Hide();
    }
    frame->Destroy();
    luProcessPendingEvents();
}
