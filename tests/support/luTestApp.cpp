#include "support/luTestApp.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

bool luTestApp::OnInit()
{
    wxInitAllImageHandlers();
    return true;
}

luTestApp::ActivateLoop::ActivateLoop()
    : m_Loop(new wxGUIEventLoop), m_Activator(new wxEventLoopActivator(m_Loop.get()))
{
}

luTestApp::ActivateLoop::~ActivateLoop()
{
    m_Activator.reset();
    m_Loop.reset();
}

void luProcessPendingEvents()
{
    for (int i = 0; i < 100; ++i)
    {
        bool any = false;
        if (wxTheApp->HasPendingEvents())
        {
            wxTheApp->ProcessPendingEvents();
            any = true;
        }
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending())
        {
            loop->Dispatch();
            any = true;
        }
        // Idle time deletes the windows that were destroyed.
        if (wxTheApp->ProcessIdle())
            any = true;
        if (!any)
            break;
    }
}

void luRunEventLoopFor(int milliseconds)
{
    luRunEventLoopUntil([] { return false; }, milliseconds);
}

bool luRunEventLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    wxStopWatch watch;
    while (true)
    {
        luProcessPendingEvents();
        if (condition())
            return true;
        if (watch.Time() >= timeoutMilliseconds)
            return condition();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop)
            loop->DispatchTimeout(10);
        else
            wxMilliSleep(5);
    }
}

wxString luArtifactDir()
{
    wxString dir = POLTRA_ARTIFACT_DIR;
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}
