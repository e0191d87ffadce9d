#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The QRB five-port node, without a node ID.
class poQRBNode5 : public poVRKNodeV2
{
public:
    poQRBNode5();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQRBNode5);
};
