/*
 * Defines the hook members and clears them as a group, chosen by the class name string and not one
 * by one.
 */
#include "common/PoltraObjects/Universe/poUniverseHooks.h"

luDEFINE_HOOK(poUniverseHooks, s_FindNetworkItem);
luDEFINE_HOOK(poUniverseHooks, s_HandOutput);
luDEFINE_HOOK(poUniverseHooks, s_JoinAcnUniverse);
luDEFINE_HOOK(poUniverseHooks, s_LeaveAcnUniverse);
luDEFINE_HOOK(poUniverseHooks, s_GetPatchEnd);
luDEFINE_HOOK(poUniverseHooks, s_ExecuteControlString);
luDEFINE_HOOK(poUniverseHooks, s_OpenUniverseView);
luDEFINE_HOOK(poUniverseHooks, s_PlaceNewObject);

void poUniverseHooks::Reset()
{
    luHookBase::UninstallAll("poUniverseHooks");
}
