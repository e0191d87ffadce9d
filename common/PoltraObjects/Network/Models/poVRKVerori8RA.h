#pragma once

#include "common/PoltraObjects/Network/Models/poVRKSwitchV2.h"

// The maker's second-generation switch "VRK Poltra switch8 KN": an eight-port gigabit switch whose ports 7
// and 8 can be fibre ports.
class poVRKVerori8RA : public poVRKSwitchV2
{
public:
    poVRKVerori8RA();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKVerori8RA);
};
