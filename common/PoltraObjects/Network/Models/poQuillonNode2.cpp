/*
 * Sets up a two-port node model and runs port macros with the split steps of poVRKNode2s, so a
 * change there reaches this model too.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode2.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode2, poVRKNodeV2);

poQuillonNode2::poQuillonNode2()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF | poHIDE_GENERATION);
    // The factory matches this text exactly; with any text missing from its table, a saved item
    // would load as a plain one.
    m_ItemType.SetValue("Varnholt Quillon Net Halvek");
    m_OemCode = poOEM_QUILLON_UNLISTED;
    AddNumberedPorts(2);
    FinishQuillonModel();
}

void poQuillonNode2::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode2s::SplitSteps());
}
