/*
 * Sets up a node with two bidirectional ports, hides its ID, lock and backlight properties, and
 * runs port macros with a split table of two steps.
 */
#include "common/PoltraObjects/poVRKNode2s.h"

#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode2s, poVRKNodeV2);

poVRKNode2s::poVRKNode2s()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_ItemType.SetValue("VRK Poltra node2s");
    m_OemCode = poOEM_VRK_NODE2S;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
}

const std::vector<poPortMacroStep>& poVRKNode2s::SplitSteps()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<poPortMacroStep> steps = {{0, true, 0}, {1, false, 0}};
    return steps;
}

void poVRKNode2s::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, SplitSteps());
}
