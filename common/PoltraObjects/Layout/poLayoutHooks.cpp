/*
 * Defines the hooks that layouts call through; Reset uninstalls them by group name.
 */
#include "common/PoltraObjects/Layout/poLayoutHooks.h"

luDEFINE_HOOK(poLayoutHooks, s_Capture);
luDEFINE_HOOK(poLayoutHooks, s_Apply);
luDEFINE_HOOK(poLayoutHooks, s_MainFrameManager);

void poLayoutHooks::Reset()
{
    luHookBase::UninstallAll("poLayoutHooks");
}
