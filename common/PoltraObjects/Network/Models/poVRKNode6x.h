#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The maker's six-port node.
class poVRKNode6x : public poVRKNodeV2
{
public:
    poVRKNode6x();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // The model word up to its last 'x', as it is written.
    wxString GetModelKey() const override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode6x);
};
