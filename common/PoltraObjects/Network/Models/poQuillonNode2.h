/*
 * Declares a poVRKNodeV2 model that brings its own constructor setup and its own choice of port
 * macro steps.
 */
#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The Quillon two-port node.
class poQuillonNode2 : public poVRKNodeV2
{
public:
    poQuillonNode2();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode2);
};
