/*
 * Sets up one switch model: every port gets the filter option, the last two also fibre, and the
 * control VLAN stays visible.
 */
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"

#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKVerori8RA, poVRKSwitchV2);

poVRKVerori8RA::poVRKVerori8RA()
{
    // Ports 7 and 8 take a fibre module.
    SetModel("VRK Poltra switch8 KN", poSwitchKNPortProperty::kFilterOption,
             poSwitchKNPortProperty::kFilterOption | poSwitchKNPortProperty::kFiberOption, true);
}
