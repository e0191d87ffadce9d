/*
 * Sets up a three-port node with the same port macro steps as poQuillonNode3 but with more
 * settings hidden.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode3din.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode3.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode3din, poVRKNodeV2);

poQuillonNode3din::poQuillonNode3din()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF | poHIDE_GENERATION);
    m_ItemType.SetValue("Varnholt Quillon Net Node 3 DIN");
    // poQuillonNode3 keeps this code too; the factory tells the two apart by class and selects
    // this one by poOEM_QUILLON_NODE3DIN.
    m_OemCode = poOEM_QUILLON_NODE3;
    AddNumberedPorts(3);
    FinishQuillonModel();
}

void poQuillonNode3din::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode3::SplitSteps());
}
