/*
 * Declares a poVRKNodeV2 model that can be created by class info but, by its macro, not copied.
 */
#pragma once

#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The Quillon three-port node.
class poQuillonNode3 : public poVRKNodeV2
{
public:
    poQuillonNode3();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poQuillonNode3);
};
