#include "common/PoltraObjects/Fixture/poFixtureHooks.h"

std::function<void(poFixture*, wxMenu*)> poFixtureHooks::s_AppendContextMenu;
std::function<void(poFixture*, int, wxWindow*)> poFixtureHooks::s_ContextMenuCommand;
