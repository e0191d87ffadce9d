/*
 * Sets up the switch as a generation 2 node item with its ID, lock and backlight hidden; poll
 * replies given to HandleLinkState are dropped.
 */
#include "common/PoltraObjects/poVRKSwitch8QM.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKSwitch8QM, poVRKNode);

poVRKSwitch8QM::poVRKSwitch8QM()
{
    m_ItemType.SetValue("VRK Poltra switch8 QM");
    SetGeneration(2);
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
}

void poVRKSwitch8QM::HandleLinkState(const uint8_t*, size_t) {}
