// The progress window of a download: none for a quick one, then the bytes
// arrived, and its Cancel reaches the download.
#include "common/Dialogs/Network/poDownloadProgressDialog.h"

#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <chrono>
#include <thread>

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
        poDownloadProgressDialog progress(nullptr, "Check for Firmware Updates");
        EXPECT_TRUE(progress.Update(1000, 1 << 20));
        EXPECT_EQ(nullptr, FindProgressWindow());

        std::this_thread::sleep_for(
            std::chrono::milliseconds(poDownloadProgressDialog::kOpenAfterMilliseconds + 50));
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
