#include "common/PoltraObjects/poVRKSwitchV2.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKSwitchV2, poVRKNode);

poVRKSwitchV2::poVRKSwitchV2()
{
    SetGeneration(3);
    // The ID is the switch's serial number: shown, never edited.
    m_Id.SetFlags(luPROPERTY_LIST_COLUMN);
    m_OemCode = 255;
}

void poVRKSwitchV2::HandleLinkState(const uint8_t*, size_t) {}
