/*
 * Sets up a node with eight numbered ports plus two inputs, and defines its whole-node split over
 * all ten.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode8, poVRKNodeV2);

poVRKNode8::poVRKNode8()
{
    HideNodeSettings(poHIDE_BACKLIGHT);
    m_ItemType.SetValue("VRK Poltra node8");
    m_OemCode = poOEM_VRK_NODE8;
    AddNumberedPorts(8);
    // Numbering starts at 9, so these two take indexes 8 and 9.
    AddNumberedPorts(2, poPORT_KIND_INPUT, 9);
}

namespace
{
// The inputs fill the upper half, since indexes 8 and 9 cannot be outputs.
const std::vector<poPortMacroStep> kSplit = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {3, false, 3},
                                             {4, false, 4}, {5, true, 0},  {6, true, 1},  {7, true, 2},
                                             {8, true, 3},  {9, true, 4}};
} // namespace

void poVRKNode8::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
