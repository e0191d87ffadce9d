/*
 * Declares a node the factory makes through its wxWidgets class info, hence the constructor
 * without arguments.
 */
#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The Quillon one-port node.
class poQuillonNode1 : public poVRKNodeV2
{
public:
    poQuillonNode1();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode1);
};
