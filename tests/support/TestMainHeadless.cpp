// The main of the headless tests (threads, universes, sockets), which run
// without a display: a console application object with a console event
// loop.
#include "tests/support/luTestApp.h"

#include "Library/object/luTrace.h"

#include <gtest/gtest.h>

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <memory>

namespace
{
class luHeadlessTestApp : public wxAppConsole
{
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    // Line by line, so that a test process that is stopped (a time-out)
    // still shows how far it came.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display. (InitGoogleTest has taken its
    // own flags out of argv, so ask the flag, not the arguments.)
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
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
    wxSetAssertHandler(&luFailOnAssert);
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
