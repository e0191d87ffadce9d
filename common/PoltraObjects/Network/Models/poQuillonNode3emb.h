#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The embedded Quillon three-port node; its whole-node settings cover Ports 1 and 2 only.
class poQuillonNode3emb : public poVRKNodeV2
{
public:
    poQuillonNode3emb();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode3emb);
};
