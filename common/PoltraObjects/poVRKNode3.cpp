/*
 * Sets up a node with three bidirectional ports and runs port macros on it with a split table of
 * three steps.
 */
#include "common/PoltraObjects/poVRKNode3.h"

#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode3, poVRKNodeV2);

poVRKNode3::poVRKNode3()
{
    m_ItemType.SetValue("VRK Poltra node3");
    m_OemCode = poOEM_VRK_NODE3;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
}

const std::vector<poPortMacroStep>& poVRKNode3::SplitSteps()
{
    // The steps flagged true count 0 and 1 in their last number; the one flagged false starts
    // again at 0.
    static const std::vector<poPortMacroStep> steps = {{0, true, 0}, {1, true, 1}, {2, false, 0}};
    return steps;
}

void poVRKNode3::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, SplitSteps());
}
