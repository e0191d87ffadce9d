/*
 * Sets up a node with one bidirectional port, hides its ID and backlight properties, and hands
 * port macros on to poPortMacro::Apply.
 */
#include "common/PoltraObjects/poVRKNode1s.h"

#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode1s, poVRKNodeV2);

poVRKNode1s::poVRKNode1s()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_ItemType.SetValue("VRK Poltra node1(s)");
    m_OemCode = poOEM_VRK_NODE1S;
    m_PortMacroCapabilities = poPORT_MACRO_ALL_DISABLED | poPORT_MACRO_ALL_INPUT | poPORT_MACRO_ALL_OUTPUT;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
}

void poVRKNode1s::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    // Macro 3 leaves the port as it is. The other macros run with an empty step list.
    if (macro != 3)
        poPortMacro::Apply(*this, macro, firstUniverse, universeType, {});
}
