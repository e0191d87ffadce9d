#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The maker's ten-port node: eight bidirectional ports and two inputs.
class poVRKNode8 : public poVRKNodeV2
{
public:
    poVRKNode8();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode8);
};
