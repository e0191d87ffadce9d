/*
 * Sets up a three-port node model that borrows the split steps of poVRKNode3 for its port macros.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode3.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode3.h"

// The class info defined here is what the factory's tables point to and create the node from.
wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode3, poVRKNodeV2);

poQuillonNode3::poQuillonNode3()
{
    HideNodeSettings(poHIDE_GENERATION);
    m_ItemType.SetValue("Varnholt Quillon Net Node 3");
    m_OemCode = poOEM_QUILLON_NODE3;
    AddNumberedPorts(3);
    FinishQuillonModel();
}

void poQuillonNode3::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode3::SplitSteps());
}
