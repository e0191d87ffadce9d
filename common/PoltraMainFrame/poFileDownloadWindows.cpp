#include "common/PoltraMainFrame/poFileDownloadWindows.h"

#include "common/Socket/Remote/poFileDownloadClient.h"

#include <wx/progdlg.h>
#include <wx/weakref.h>

namespace
{
wxWeakRef<wxProgressDialog> g_Progress;

void CloseProgress()
{
    if (g_Progress)
        g_Progress->Destroy();
    g_Progress = nullptr;
}
} // namespace

void poFileDownloadWindows::Install()
{
    poFileDownloadClient::s_ShowProgress = [](const wxString& title, const wxString& message)
    {
        // A window that reached 100 for the last file has hidden itself,
        // let the program's windows go and no longer ends the download on
        // Cancel: the next file gets a fresh one.
        CloseProgress();
        g_Progress = new wxProgressDialog(title, message, 100, nullptr,
                                          wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
    };
    poFileDownloadClient::s_UpdateProgress = [](int value, const wxString& message)
    {
        if (!g_Progress)
            return true;
        if (value < 100 && !g_Progress->IsShown())
            g_Progress->Show();
        return g_Progress->Update(value, message);
    };
    poFileDownloadClient::s_ProgressCancelled = []() { return g_Progress && g_Progress->WasCancelled(); };
    poFileDownloadClient::s_CloseProgress = CloseProgress;
}

void poFileDownloadWindows::Remove()
{
    CloseProgress();
    poFileDownloadClient::s_ShowProgress = nullptr;
    poFileDownloadClient::s_UpdateProgress = nullptr;
    poFileDownloadClient::s_ProgressCancelled = nullptr;
    poFileDownloadClient::s_CloseProgress = nullptr;
}
