/*
 * Marks the exchange as programming before sending the configuration, so the write goes out under
 * that kind; password changes do nothing.
 */
#include "common/PoltraObjects/Network/poVRKNodeV1.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNodeV1, poVRKNode);

poVRKNodeV1::poVRKNodeV1()
{
    SetGeneration(1);
    HideNodeSettings(poHIDE_LOCK | poHIDE_BACKLIGHT_OFF);
}

void poVRKNodeV1::ProgramConfiguration()
{
    m_Exchange.SetKind(poEXCHANGE_PROGRAM);
    SendWriteConfig();
}

void poVRKNodeV1::ChangePassword(const wxString&, const wxString&) {}
