/*
 * Sets up the first-generation one-port node and filters its whole-node settings before they reach
 * poPortMacro.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode1.h"

#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode1, poVRKNodeV1);

poVRKNode1::poVRKNode1()
{
    m_ItemType.SetValue("VRK Poltra node1");
    m_OemCode = poOEM_VRK_NODE1S;
    m_PortMacroCapabilities = poPORT_MACRO_ALL_DISABLED | poPORT_MACRO_ALL_INPUT | poPORT_MACRO_ALL_OUTPUT;
    AddNumberedPorts(1);
}

void poVRKNode1::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    // Macro 3 is dropped because one port cannot be split, so the list of split steps is empty.
    if (universeType == 1 && macro != 3)
        poPortMacro::Apply(*this, macro, firstUniverse, universeType, {});
}
