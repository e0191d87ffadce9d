/*
 * Defines the hooks behind a fixture's context menu and its commands.
 */
#include "common/PoltraObjects/Fixture/poFixtureHooks.h"

luDEFINE_HOOK(poFixtureHooks, s_AppendContextMenu);
luDEFINE_HOOK(poFixtureHooks, s_ContextMenuCommand);
