/*
 * Sets the item type text on the inherited switch.
 */
#include "common/PoltraObjects/poVRKDoduvi8RA2.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKDoduvi8RA2, poVRKSwitchV2);

poVRKDoduvi8RA2::poVRKDoduvi8RA2()
{
    m_ItemType.SetValue("VRK Poltra switch8 QM2");
}
