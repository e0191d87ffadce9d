#pragma once

#include "Library/Hooks/luHook.h"

#include <wx/string.h>

class poFixture;
class wxWindow;

// The windows that fixtures and groups open from their menus: a question
// for a name, the add-fixture wizard in replace mode and the scene wizard;
// and the main frame's loading of a partial show file, which tools ask for.
// The objects include no window; the main frame installs these services
// (poShowWindowHooks) when it stands. A service that is not installed
// opens nothing: the question counts as cancelled, the command does
// nothing. GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poShowHooks
{
public:
    // Asks for a name, proposing *name, with the title as the question's
    // caption; the answer in *name. False when cancelled.
    static luHook<bool(wxWindow* parent, const wxString& title, wxString* name)> s_AskName;
    // "Replace Fixture(s)": the add-fixture wizard in replace mode for the
    // fixture, whose chosen mode the selected fixtures then take
    // (poFixtureCommands::ReplaceSelected).
    static luHook<void(poFixture* fixture, wxWindow* parent)> s_ReplaceFixtures;
    // "Create Scene": the scene wizard preset to the selected fixtures.
    static luHook<void(wxWindow* parent)> s_CaptureSceneOfSelection;
    // A switch-node-configuration tool: merges the "NetworkItems" section
    // of the partial show file into the show and reports a file that
    // cannot be read (through the prompt); false then.
    static luHook<bool(const wxString& path)> s_LoadPartialFile;

    // Removes every service.
    static void Reset();
};
