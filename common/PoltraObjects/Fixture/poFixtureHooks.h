#pragma once

#include <functional>

class poFixture;
class wxMenu;
class wxWindow;

// What a fixture asks of the show above it: the entries of its context
// menu and what they do (groups, scenes, copies and other library modes of
// the selected fixtures), which work on more than the fixture. The show's
// fixture commands install them; without them the menu has no entries.
// GUI thread only.
class poFixtureHooks
{
public:
    static std::function<void(poFixture* fixture, wxMenu* menu)> s_AppendContextMenu;
    static std::function<void(poFixture* fixture, int id, wxWindow* parent)> s_ContextMenuCommand;
};
