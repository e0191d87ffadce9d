#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The Quillon three-port node for DIN rails.
class poQuillonNode3din : public poVRKNodeV2
{
public:
    poQuillonNode3din();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode3din);
};
