/*
 * Defines the hooks and lets one call remove them together by the class's name.
 */
#include "common/PoltraObjects/Show/poShowHooks.h"

luDEFINE_HOOK(poShowHooks, s_AskName);
luDEFINE_HOOK(poShowHooks, s_ReplaceFixtures);
luDEFINE_HOOK(poShowHooks, s_CaptureSceneOfSelection);
luDEFINE_HOOK(poShowHooks, s_LoadPartialFile);

void poShowHooks::Reset()
{
    luHookBase::UninstallAll("poShowHooks");
}
