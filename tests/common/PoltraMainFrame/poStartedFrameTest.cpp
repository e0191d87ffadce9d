/*
 * Opens the frame first and then points the global library location at a file in the test's
 * folder, reloading the library so the frame works with that one fixture. The old location is put
 * back only once the frame is closed.
 */
#include "tests/common/PoltraMainFrame/poStartedFrameTest.h"

#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <wx/weakref.h>

void poStartedFrameTest::SetUp()
{
    m_SavedLibrary = g_FixtureLibraryLocation;
    m_Folder.Put("fixture.txt", "manufacturer = Acme\n"
                                "fixture = Trio, Plain\nparameter = A\nparameter = B\nparameter = C\n");
    OpenFrame();
    g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
    g_FixtureLibrary->Reload();
    luProcessPendingEvents();
}

void poStartedFrameTest::TearDown()
{
    CloseFrame();
    g_FixtureLibraryLocation = m_SavedLibrary;
    g_RdmEnabled = false;
}

void poStartedFrameTest::Click(int id, wxEventType type)
{
    wxCommandEvent command(type, id);
    command.SetEventObject(m_Frame);
    // The handler runs inside this call, so any prompt it raises must be scripted beforehand.
    m_Frame->GetEventHandler()->ProcessEvent(command);
}

void poStartedFrameTest::Screenshot(wxWindow* window, const char* name)
{
    // Gives the window time to paint before the picture is taken.
    luRunEventLoopFor(100);
    EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + "/" + name + ".png")) << name;
}
