#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

#include <vector>

// The maker's three-port node.
class poVRKNode3 : public poVRKNodeV2
{
public:
    poVRKNode3();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // The split setting ("Half Input, Half Output"), shared with the
    // partner models of the same ports.
    static const std::vector<poPortMacroStep>& SplitSteps();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode3);
};
