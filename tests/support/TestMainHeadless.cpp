// The main of the headless tests (threads, universes, sockets), which run
// without a display: a console application object with a console event
// loop, and the event helpers of luTestApp.h for it.
#include "support/luTestApp.h"

#include "object/luTrace.h"

#include <gtest/gtest.h>

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
class luHeadlessTestApp : public wxAppConsole
{
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& condition,
                  const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wxWidgets assertion in " << func.utf8_str().data() << ": " << condition.utf8_str().data() << " "
        << message.utf8_str().data();
}
} // namespace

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

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    }
    luTraceEnable(false);
    wxAppConsole::SetInstance(new luHeadlessTestApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "Could not start wxWidgets\n");
        return 2;
    }
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app->CallOnInit())
    {
        wxEntryCleanup();
        return 2;
    }
    wxSetAssertHandler(&FailOnAssert);
    int result = 0;
    {
        std::unique_ptr<wxEventLoopBase> loop(app->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activate(loop.get());
        result = RUN_ALL_TESTS();
    }
    app->OnExit();
    wxEntryCleanup();
    return result;
}
