#pragma once

#include "Library/Hooks/luHook.h"

class poFixture;
class wxMenu;
class wxWindow;

// What a fixture asks of the show above it: the entries of its context
// menu and what they do (groups, scenes, copies and other library modes of
// the selected fixtures), which work on more than the fixture. The show's
// fixture commands install them; without them the menu has no entries.
// GUI thread only.
// A new service is a luHook defined with luDEFINE_HOOK, so that it is
// listed: the main frame's test names every one left uninstalled.
class poFixtureHooks
{
public:
    static luHook<void(poFixture* fixture, wxMenu* menu)> s_AppendContextMenu;
    static luHook<void(poFixture* fixture, int id, wxWindow* parent)> s_ContextMenuCommand;
};
