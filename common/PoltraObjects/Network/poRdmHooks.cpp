/*
 * Defines the static RDM hooks once and uninstalls them together by name.
 */
#include "common/PoltraObjects/Network/poRdmHooks.h"

luDEFINE_HOOK(poRdmHooks, s_CreateArtNetRdmDevice);
luDEFINE_HOOK(poRdmHooks, s_SendArtNet);
luDEFINE_HOOK(poRdmHooks, s_ReadArtRdmAnswers);

void poRdmHooks::Reset()
{
    luHookBase::UninstallAll("poRdmHooks");
}
