/*
 * Sets up the second-generation one-port node, with its own choice of hidden settings, and filters
 * its whole-node settings.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode1s.h"

#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode1s, poVRKNodeV2);

poVRKNode1s::poVRKNode1s()
{
    HideNodeSettings(poHIDE_ID | poHIDE_BACKLIGHT_OFF);
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_ItemType.SetValue("VRK Poltra node1(s)");
    m_OemCode = poOEM_VRK_NODE1S;
    m_PortMacroCapabilities = poPORT_MACRO_ALL_DISABLED | poPORT_MACRO_ALL_INPUT | poPORT_MACRO_ALL_OUTPUT;
    AddNumberedPorts(1);
}

void poVRKNode1s::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    // One port cannot be split, so macro 3 does nothing and the step list is empty; unlike in
    // poVRKNode1, the universe type is not limited.
    if (macro != 3)
        poPortMacro::Apply(*this, macro, firstUniverse, universeType, {});
}
