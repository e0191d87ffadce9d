#pragma once

#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/string.h>

class poMainFrame;
class wxWindow;

// The main window as the program starts it, for tests that take a user's
// path through it: its own settings, a scripted prompt that answers No, and a
// fixture library of one three-channel fixture ("Acme", "Trio", mode
// "Plain") in a folder of the test's own.
class poStartedFrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the user clicks: a menu entry or a tool-bar button.
    void Click(int id, wxEventType type = wxEVT_MENU);
    // Keeps a picture of the window under the artifacts folder.
    void Screenshot(wxWindow* window, const char* name);

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    poMainFrame* m_Frame = nullptr;
    wxString m_SavedLibrary;
};
