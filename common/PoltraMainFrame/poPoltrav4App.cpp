#include "common/PoltraMainFrame/poPoltrav4App.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "Platform/luIdleEventFilter.h"
#include "Platform/luPopupMenus.h"
#include "Library/object/luTrace.h"

#include "common/PoltraMainFrame/poGlobals.h"

#include <wx/image.h>

#include <csignal>

void poPoltrav4App::OnTerminate(int)
{
    // An open context menu runs a loop of its own that nothing else ends:
    // it is dismissed first, and the window closes once that loop has
    // returned, so that no window the menu's caller still uses is gone.
    if (luPopupMenus::CloseAll() > 0 && wxTheApp)
    {
        wxTheApp->CallAfter(
            []
            {
                if (g_MainFrame)
                    g_MainFrame->Close(true);
            });
        return;
    }
    if (g_MainFrame)
        g_MainFrame->Close(true);
}

bool poPoltrav4App::OnInit()
{
    wxInitAllImageHandlers();
    // The toolkit would otherwise send an update-UI event to every window
    // on every idle pass, that is after each tick of the main timer, 20
    // times a second, for windows that do nothing with it. The few that do
    // ask for them with wxWS_EX_PROCESS_UI_UPDATES.
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // Idle events likewise, before the first window is made.
    luIdleEventFilter::Install();
    poMainFrame* frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4");
    SetTopWindow(frame);
    frame->Show(true);
    SetSignalHandler(SIGTERM, &poPoltrav4App::OnTerminate);
    return true;
}

void poPoltrav4App::OnUnhandledException()
{
    luTrace("Unhandled Exception. Trying to ignore and continue!\n");
}

bool poPoltrav4App::OnExceptionInMainLoop()
{
    luTrace("Unhandled Exception. Trying to ignore and continue!\n");
    return true;
}
