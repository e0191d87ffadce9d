#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The maker's show-storage device: two inputs and two outputs, without a node ID.
class poVRKCantrelZenor : public poVRKNodeV2
{
public:
    poVRKCantrelZenor();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKCantrelZenor);
};
