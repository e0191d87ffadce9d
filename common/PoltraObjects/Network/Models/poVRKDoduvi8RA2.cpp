#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"

#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKDoduvi8RA2, poVRKSwitchV2);

poVRKDoduvi8RA2::poVRKDoduvi8RA2()
{
    // Its ports have no VLAN, and its control VLAN is not the user's.
    const int options = poSwitchKNPortProperty::kFilterOption | poSwitchKNPortProperty::kNoVlanOption;
    SetModel("VRK Poltra switch8 QM2", options, options, false);
}
