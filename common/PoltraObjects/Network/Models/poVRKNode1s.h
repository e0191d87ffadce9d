#pragma once

#include "common/PoltraObjects/Network/Models/poOnePortNode.h"
#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The maker's one-port node of the second generation, without a node ID;
// its IP address is typed in from the start.
class poVRKNode1s : public poOnePortNode<poVRKNodeV2>
{
public:
    poVRKNode1s();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode1s);
};
