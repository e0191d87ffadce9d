/*
 * Sets up the three-port node and its split list, and sends whole-node settings through
 * poPortMacro.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode3.h"

#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode3, poVRKNodeV2);

poVRKNode3::poVRKNode3()
{
    m_ItemType.SetValue("VRK Poltra node3");
    m_OemCode = poOEM_VRK_NODE3;
    AddNumberedPorts(3);
}

const std::vector<poPortMacroStep>& poVRKNode3::SplitSteps()
{
    // Three ports cannot be halved evenly: indexes 0 and 1 become inputs and index 2 the output.
    static const std::vector<poPortMacroStep> steps = {{0, true, 0}, {1, true, 1}, {2, false, 0}};
    return steps;
}

void poVRKNode3::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, SplitSteps());
}
