#include "common/PoltraMainFrame/poPoltrav4App.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "Platform/luIdleEventFilter.h"
#include "Platform/luPopupMenus.h"
#include "Library/object/luTrace.h"

#include "common/Program/poGlobals.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <csignal>

namespace
{
// Ends, as Cancel, every modal dialog and wizard of the program, every popup
// menu and every dialog the toolkit runs itself. How many were open.
int EndNestedWindows()
{
    int ended = 0;
    for (wxWindow* window : wxTopLevelWindows)
    {
        wxDialog* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
        {
            dialog->EndModal(wxID_CANCEL);
            ++ended;
        }
    }
    ended += luPopupMenus::CloseAll();
    ended += luPopupMenus::CancelDialogs();
    return ended;
}

// Whether the events now come from the program's own loop, not from the loop
// of a dialog or from a yield inside some handler.
bool InOuterLoop()
{
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && (active->IsYielding() || dynamic_cast<wxModalEventLoop*>(active)))
        return false;
    wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return !main || active == main;
}

// A request to end that waits until every nested loop has returned: each
// tick ends what is open again (the code after a dialog may open another)
// and closes the main window on the first tick that finds nothing open and
// the program's own loop running. Closing it from inside a dialog's loop
// would free the windows the code after that dialog still uses.
class poTerminateRequest : public wxTimer
{
public:
    void Check()
    {
        if (EndNestedWindows() > 0 || !InOuterLoop())
        {
            if (!IsRunning())
                Start(kTickMilliseconds);
            return;
        }
        Stop();
        if (g_MainFrame)
            g_MainFrame->Close(true);
    }
    void Notify() override { Check(); }

private:
    static constexpr int kTickMilliseconds = 20;
};

poTerminateRequest*& Request()
{
    // Kept for the program's life: a second request finds it ticking.
    static poTerminateRequest* request = nullptr;
    return request;
}
} // namespace

void poPoltrav4App::OnTerminate(int)
{
    if (!Request())
        Request() = new poTerminateRequest;
    Request()->Check();
}

bool poPoltrav4App::IsTerminationPending()
{
    return Request() && Request()->IsRunning();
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
