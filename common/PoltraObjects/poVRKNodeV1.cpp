#include "common/PoltraObjects/poVRKNodeV1.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNodeV1, poVRKNode);

poVRKNodeV1::poVRKNodeV1()
{
    SetGeneration(1);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    // None of the choices: the node has no backlight setting.
    m_Backlight.SetValue(0);
}

void poVRKNodeV1::ProgramConfiguration()
{
    m_PendingKind = poEXCHANGE_PROGRAM;
    SendWriteConfig();
}

void poVRKNodeV1::ChangePassword(const wxString&, const wxString&) {}
