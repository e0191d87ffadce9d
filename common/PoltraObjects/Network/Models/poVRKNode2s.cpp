/*
 * Sets up the second-generation two-port node and owns the split list that poVRKNode2 and
 * poVRKNode2Pellow also use.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"

#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode2s, poVRKNodeV2);

poVRKNode2s::poVRKNode2s()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF);
    m_ItemType.SetValue("VRK Poltra node2s");
    m_OemCode = poOEM_VRK_NODE2S;
    AddNumberedPorts(2);
}

const std::vector<poPortMacroStep>& poVRKNode2s::SplitSteps()
{
    // Index 0 becomes the input and index 1 the output. The list is static, so the returned
    // reference stays valid.
    static const std::vector<poPortMacroStep> steps = {{0, true, 0}, {1, false, 0}};
    return steps;
}

void poVRKNode2s::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, SplitSteps());
}
