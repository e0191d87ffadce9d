/*
 * Sets up a node with ten ports, eight bidirectional and two input-only, hides its backlight
 * property, and runs port macros with a split table of ten steps.
 */
#include "common/PoltraObjects/poVRKNode8.h"

#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode8, poVRKNodeV2);

poVRKNode8::poVRKNode8()
{
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("VRK Poltra node8");
    m_OemCode = poOEM_VRK_NODE8;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 4", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 5", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 6", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 7", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 8", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 9", poPORT_KIND_INPUT);
    AddPort("Port 10", poPORT_KIND_INPUT);
}

namespace
{
// The first numbers run from 0 to 9, in the order of the AddPort calls. The flag parts the steps
// into two groups of five, and the last number counts 0 to 4 in each. The two input-only ports
// come last, so both fall in the group flagged true.
const std::vector<poPortMacroStep> kSplit = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {3, false, 3},
                                             {4, false, 4}, {5, true, 0},  {6, true, 1},  {7, true, 2},
                                             {8, true, 3},  {9, true, 4}};
} // namespace

void poVRKNode8::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
