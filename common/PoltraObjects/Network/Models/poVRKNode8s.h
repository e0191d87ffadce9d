#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

#include <vector>

// The maker's eight-port node.
class poVRKNode8s : public poVRKNodeV2
{
public:
    poVRKNode8s();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // The model word up to its last '/', as it is written.
    wxString GetModelKey() const override;
    // The split setting ("Half Input, Half Output"), shared with the
    // partner models of the same ports.
    static const std::vector<poPortMacroStep>& SplitSteps();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode8s);
};
