#pragma once

#include "common/PoltraObjects/Network/poVRKNode.h"

// The second generation of the maker's nodes. It starts at generation 3
// when the program's softpatch generation preference is 3, else at 2; the
// node's answers may move it later.
class poVRKNodeV2 : public poVRKNode
{
public:
    poVRKNodeV2();

protected:
    // What the Quillon models share after their port table: the partner
    // colour, "Backlight" at "30 Seconds" and the Orbalis port type.
    void FinishQuillonModel();

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNodeV2);
};
