#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>

#include <functional>
#include <memory>

// The application object of the test program.
class luTestApp : public wxApp
{
public:
    bool OnInit() override;

    // Keeps an event loop active while the tests run, so that pending
    // events can be dispatched from inside a test.
    class ActivateLoop
    {
    public:
        ActivateLoop();
        ~ActivateLoop();

    private:
        std::unique_ptr<wxGUIEventLoop> m_Loop;
        std::unique_ptr<wxEventLoopActivator> m_Activator;
    };
};

// Dispatches queued and pending events until none is left.
void luProcessPendingEvents();
// Runs the event loop for the given time (timers fire).
void luRunEventLoopFor(int milliseconds);
// Runs the event loop until the condition holds or the time is up; returns
// the condition's last result.
bool luRunEventLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds);
// The deadline of a wait on the real event loop, timers, windows or
// sockets: many times what a loaded machine under the sanitizers takes, so
// that a wait that runs out tells what never happened, not that the
// machine was busy. A passing test never waits it out.
constexpr int luWaitDeadlineMs = 30000;
// Where tests keep screenshots and other artifacts.
wxString luArtifactDir();
// The assertion handler of the test mains: an assertion would open a modal
// dialog (and hang the run); it fails the running test instead. Tests that
// expect an assertion install their own handler for their duration.
void luFailOnAssert(const wxString& file, int line, const wxString& func, const wxString& condition,
                    const wxString& message);
