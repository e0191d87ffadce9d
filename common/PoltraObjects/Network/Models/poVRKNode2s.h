#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

#include <vector>

// The maker's two-port node of the second generation, without a node ID.
class poVRKNode2s : public poVRKNodeV2
{
public:
    poVRKNode2s();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // The split setting ("Half Input, Half Output"), shared with the
    // partner models of the same ports.
    static const std::vector<poPortMacroStep>& SplitSteps();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode2s);
};
