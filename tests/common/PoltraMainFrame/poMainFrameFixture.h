#pragma once

#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"

#include <gtest/gtest.h>

#include <wx/string.h>

class poFixture;
class poTabPanel;

// The main window on free ports, with settings of its own and a scripted
// prompt that answers No, for the tests of what the frame does. SetUp opens
// it and TearDown closes it; a test that needs something ready before the
// frame is built overrides SetUp and opens it itself.
class poMainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override { OpenFrame(); }
    void TearDown() override { CloseFrame(); }

    // Builds the frame on the given ports; shown, it has had its first
    // events dispatched.
    void OpenFrame(const poMainFrame::Ports& ports = poMainFrame::Ports::AnyFree(), bool show = true);
    // Closes the frame (forced: without its questions about unsaved work)
    // and waits until it is gone; fails the test when it stays. Nothing to do
    // when no frame is open.
    void CloseFrame(bool force = true);
    // Opens the frame on free ports and waits for its first tick, which lays
    // the panes out anew.
    void OpenFrameLaidOut();
    // The panel in the centre pane.
    poTabPanel* Centre() const;
    // A file of the test's own settings folder.
    wxString File(const wxString& name) const;
    // The menu command as the frame's menu sends it; the events it posted
    // are dispatched before this returns.
    void Command(int id);
    // Save Layout, its dialog answered with the name and the choice entry
    // (empty: none chosen).
    void SaveLayout(const wxString& name, const wxString& choice);
    // A fixture of the fixture library's first entry with the ID, placed at
    // (100 × ID, 50) on the plan and added to the pool.
    poFixture* AddFixture(unsigned id);

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
};
