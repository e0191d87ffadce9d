// The event helpers of luTestApp.h, shared by the test program with a
// display and the headless one.
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

// Repeats rounds of pending events, loop events and idle work until one round finds nothing,
// because handling one kind can queue another. The limit of 100 rounds stops idle handlers that
// keep asking for more time.
void luProcessPendingEvents()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    for (int i = 0; i < 100; ++i)
    {
        bool any = false;
        if (app && app->HasPendingEvents())
        {
            app->ProcessPendingEvents();
            any = true;
        }
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending())
        {
            loop->Dispatch();
            any = true;
        }
        // Idle time deletes the windows that were destroyed.
        if (app && app->ProcessIdle())
            any = true;
        if (!any)
            break;
    }
}

// The condition never holds, so only the time limit ends the run.
void luRunEventLoopFor(int milliseconds)
{
    luRunEventLoopUntil([] { return false; }, milliseconds);
}

// The condition is tested after the events are processed and at least once, even with a timeout of
// 0. It can be called many times, and once more when the time is up, so it should bear repeating.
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
        // Waits up to 10 ms for an event before the next test of the condition; without an active
        // loop it just sleeps.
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

void luFailOnAssert(const wxString& file, int line, const wxString& func, const wxString& condition,
                    const wxString& message)
{
    // This failure is not fatal: the test is marked as failed but runs on after the assertion.
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wxWidgets assertion in " << func.utf8_str().data() << ": " << condition.utf8_str().data() << " "
        << message.utf8_str().data();
}
