/*
 * Declares the eight-port Quillon node, which adds only a constructor and its whole-node port
 * settings.
 */
#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The Quillon eight-port node.
class poQuillonNode8 : public poVRKNodeV2
{
public:
    poQuillonNode8();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode8);
};
