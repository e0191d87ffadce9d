/*
 * A poVRKSwitchV2 whose constructor only sets the item type text.
 */
#include "common/PoltraObjects/poVRKVerori8RA.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKVerori8RA, poVRKSwitchV2);

poVRKVerori8RA::poVRKVerori8RA()
{
    m_ItemType.SetValue("VRK Poltra switch8 KN");
}
