// The shared test main: starts one wxWidgets application object, so that
// events, timers and windows work in every test.
#include "tests/support/luStartWatchdog.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include "Library/object/luTrace.h"
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"
#include "common/Dialogs/Network/poSwitchPortArtNetFilterDialog.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <thread>

int main(int argc, char** argv)
{
    // Line by line, so that a test process that is stopped (a time-out)
    // still shows how far it came.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A start or clean-up that waits this long waits for something that
    // will not come; say where rather than run into the suite's limit.
    luStartWatchdog watchdog(90);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display. (InitGoogleTest has taken its
    // own flags out of argv, so ask the flag, not the arguments.)
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    luTraceEnable(false);
    // Under a heavily loaded shared Xvfb a connection is now and then
    // refused; try again before giving up. What the toolkit logs about a
    // failed attempt goes to stderr at once: the application object exists
    // before the toolkit starts, so the toolkit would otherwise keep the
    // message for a modal message box, shown when a later attempt succeeds
    // and answered by nobody.
    wxLog::SetActiveTarget(new wxLogStderr);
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
    // For the same reason an error logged during a test is printed, never
    // kept for a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The ports open their editors as in the program.
    poSoftpatchDialog::InstallPortHooks();
    poSwitchPortArtNetFilterDialog::InstallPortHook();
    poFixtureCommands::InstallFixtureMenu();
    int result = 0;
    {
        // No test reads or writes the settings of the person running it.
        luTemporarySettings settings;
        luTestApp::ActivateLoop loop;
        watchdog.Enter(luStartWatchdog::STEP_TESTS);
        result = RUN_ALL_TESTS();
        watchdog.Enter(luStartWatchdog::STEP_CLEAN_UP);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
