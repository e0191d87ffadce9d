/*
 * Defines the static hooks through which node code calls its neighbours, and gives access to the
 * group as a whole. Callers go through the hook objects directly; only the dialog parent has a
 * wrapper here.
 */
#include "common/PoltraObjects/Network/poNodeHooks.h"

luDEFINE_HOOK(poNodeHooks, s_MarkNetworkItemsModified);
luDEFINE_HOOK(poNodeHooks, s_UpdateFirmware);
luDEFINE_HOOK(poNodeHooks, s_SetIpAddress);
luDEFINE_HOOK(poNodeHooks, s_SavePartialFile);
luDEFINE_HOOK(poNodeHooks, s_OpenPortView);
luDEFINE_HOOK(poNodeHooks, s_CreatePasswordQuestion);
luDEFINE_HOOK(poNodeHooks, s_CreateDifferenceQuestion);
luDEFINE_HOOK(poNodeHooks, s_GetTypedText);
luDEFINE_HOOK(poNodeHooks, s_GetDifferenceAnswer);
luDEFINE_HOOK(poNodeHooks, s_DialogParent);
luDEFINE_HOOK(poNodeHooks, s_CreateNetworkItemByType);
luDEFINE_HOOK(poNodeHooks, s_CopyTemplate);
luDEFINE_HOOK(poNodeHooks, s_SaveTemplate);
luDEFINE_HOOK(poNodeHooks, s_LoadTemplate);
luDEFINE_HOOK(poNodeHooks, s_RunReplaceWizard);
luDEFINE_HOOK(poNodeHooks, s_DetachRdmDevice);
luDEFINE_HOOK(poNodeHooks, s_PasswordChanged);

void poNodeHooks::Reset()
{
    // A plain string the compiler cannot check against the class name: rename both together.
    luHookBase::UninstallAll("poNodeHooks");
}

wxWindow* poNodeHooks::GetDialogParent()
{
    return s_DialogParent ? s_DialogParent() : nullptr;
}
