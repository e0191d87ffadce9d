#pragma once

#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"
#include "tests/support/luTemporaryFolder.h"

#include <wx/event.h>
#include <wx/string.h>

class wxWindow;

// The main window as the program starts it, for tests that take a user's
// path through it: the fixture's frame with a fixture library of one
// three-channel fixture ("Acme", "Trio", mode "Plain") in a folder of the
// test's own.
class poStartedFrameTest : public poMainFrameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the user clicks: a menu entry or a tool-bar button.
    void Click(int id, wxEventType type = wxEVT_MENU);
    // Keeps a picture of the window under the artifacts folder.
    void Screenshot(wxWindow* window, const char* name);

    luTemporaryFolder m_Folder;
    wxString m_SavedLibrary;
};
