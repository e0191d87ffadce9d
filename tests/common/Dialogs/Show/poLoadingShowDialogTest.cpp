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

#include <chrono>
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
// changes that follow the last shown one closely are skipped, but the first
// and the end are always shown.
TEST(LoadingShowDialog, ShowsCloseChangesOnceAndAlwaysTheEnd)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Poltra v4", wxDefaultPosition, wxSize(800, 500));
    frame->Show();
    luProcessPendingEvents();
    bool quick = false;
    int shown = 0;
    {
        std::unique_ptr<poLoadingShowDialog> progress(
            new poLoadingShowDialog(frame, "/home/tech/Shows/Gala.pqm", "Loading, Please wait.."));
        progress->Show();
        ASSERT_TRUE(luWaitUntilMapped(progress.get()));
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        progress->SetProgress(10, "Loading Universes");
        EXPECT_EQ(10, progress->GetValue());
        for (int section = 2; section <= 8; ++section)
            progress->SetProgress(10 * section, "Loading Fixtures");
        quick = std::chrono::steady_clock::now() - start <
                std::chrono::milliseconds(poLoadingShowDialog::kMinShownGapMs);
        progress->SetProgress(100, "Loading Done");
        EXPECT_EQ(100, progress->GetValue());
        EXPECT_EQ("Loading Done", progress->GetMessage());
        shown = progress->GetShownCount();
        progress->Hide();
    }
    frame->Destroy();
    luProcessPendingEvents();
    // On a machine too slow to make the eight changes within the gap, more
    // of them are shown, and the count says nothing.
    if (!quick)
        GTEST_SKIP() << "the eight changes took longer than " << poLoadingShowDialog::kMinShownGapMs
                     << " ms on this machine, so the count of shown changes cannot be checked";
    EXPECT_EQ(2, shown);
}
