// The shared test main: starts one wxWidgets application object, so that
// events, timers and windows work in every test.
#include "support/luTestApp.h"

#include "object/luTrace.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstring>
#include <thread>


int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        // Listing the tests needs no display.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    }
    luTraceEnable(false);
    // Under a heavily loaded shared Xvfb a connection is now and then
    // refused; try again before giving up.
    bool started = false;
    for (int attempt = 0; attempt < 10 && !started; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        wxApp::SetInstance(new luTestApp);
        started = wxEntryStart(argc, argv);
    }
    if (!started)
    {
        fprintf(stderr, "Could not start wxWidgets (no display?)\n");
        return 2;
    }
    if (!wxTheApp->CallOnInit())
    {
        wxEntryCleanup();
        return 2;
    }
    wxSetAssertHandler(&luFailOnAssert);
    int result = 0;
    {
        luTestApp::ActivateLoop loop;
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
