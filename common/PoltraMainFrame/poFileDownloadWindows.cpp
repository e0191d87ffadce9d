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
        if (!g_Progress)
            g_Progress = new wxProgressDialog(title, message, 100, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
        else
        {
            g_Progress->SetTitle(title);
            if (!g_Progress->IsShown())
                g_Progress->Show();
            g_Progress->Update(0, message);
        }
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
