#pragma once

#include "common/PoltraObjects/Network/Models/poVRKSwitchV2.h"

// The maker's second-generation switch "VRK Poltra switch8 QM2": an eight-port switch.
class poVRKDoduvi8RA2 : public poVRKSwitchV2
{
public:
    poVRKDoduvi8RA2();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKDoduvi8RA2);
};
