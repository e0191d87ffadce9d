/*
 * Describes the eight-port Quillon model: the constructor sets its type name, OEM code and ports,
 * and whole-node settings go through poPortMacro.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode8.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8s.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode8, poVRKNodeV2);

poQuillonNode8::poQuillonNode8()
{
    HideNodeSettings(poHIDE_GENERATION);
    m_ItemType.SetValue("Varnholt Quillon Net Node 8");
    m_OemCode = poOEM_QUILLON_NODE8;
    AddNumberedPorts(8);
    FinishQuillonModel();
}

void poQuillonNode8::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    // Borrows the split of poVRKNode8s, so a change there changes this model too.
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode8s::SplitSteps());
}
