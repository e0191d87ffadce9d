// The progress window of a download: none for a quick one, then the bytes
// arrived, and its Cancel reaches the download.
#include "common/Dialogs/Network/poDownloadProgressDialog.h"

#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/progdlg.h>
#include <wx/toplevel.h>

namespace
{
wxGenericProgressDialog* FindProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (wxGenericProgressDialog* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            if (!dialog->IsBeingDeleted())
                return dialog;
    return nullptr;
}
} // namespace

TEST(DownloadProgressDialog, OpensOnlyAfterAMomentShowsTheBytesAndItsCancelStopsTheDownload)
{
    {
        // The test's clock: how long the download ran is what it says, not
        // what a loaded machine took between the steps.
        long long now = 5000;
        poDownloadProgressDialog progress(nullptr, "Check for Firmware Updates", [&now] { return now; });
        EXPECT_TRUE(progress.Update(1000, 1 << 20));
        EXPECT_EQ(nullptr, FindProgressWindow());
        now += poDownloadProgressDialog::kOpenAfterMilliseconds - 1;
        EXPECT_TRUE(progress.Update(2000, 1 << 20));
        EXPECT_EQ(nullptr, FindProgressWindow());

        now += 1;
        EXPECT_TRUE(progress.Update(1 << 19, 1 << 20));
        wxGenericProgressDialog* window = FindProgressWindow();
        ASSERT_NE(nullptr, window);
        EXPECT_EQ("Check for Firmware Updates", window->GetTitle());
        EXPECT_EQ("Downloading: 0.5 MB of 1.0 MB", window->GetMessage());
        EXPECT_EQ(500, window->GetValue());

        // The user presses Cancel: the next update says stop.
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        window->GetEventHandler()->ProcessEvent(press);
        EXPECT_FALSE(progress.Update(1 << 19, -1));
    }
    luProcessPendingEvents();
    EXPECT_EQ(nullptr, FindProgressWindow());
}
