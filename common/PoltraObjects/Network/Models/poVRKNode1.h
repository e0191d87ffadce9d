#pragma once

#include "common/PoltraObjects/Network/Models/poOnePortNode.h"
#include "common/PoltraObjects/Network/poVRKNodeV1.h"

// The maker's first one-port node (first generation). It shares its Art-Net
// OEM code with poVRKNode1s, so a reply never makes one; it is made from
// its type name only. Its whole-node settings take Art-Net universes only.
class poVRKNode1 : public poOnePortNode<poVRKNodeV1>
{
public:
    poVRKNode1();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode1);
};
