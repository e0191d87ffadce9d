/*
 * Sets up a one-port node model in the constructor and runs port macros with a single split step.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode1.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode1, poVRKNodeV2);

poQuillonNode1::poQuillonNode1()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF | poHIDE_GENERATION);
    m_ItemType.SetValue("Varnholt Quillon Net Node 1");
    // The factory selects this class by poOEM_QUILLON_NODE1, so a reply with a node ID finds the
    // item by class, not by this kept code.
    m_OemCode = poOEM_QUILLON_UNLISTED;
    AddNumberedPorts(1);
    FinishQuillonModel();
}

namespace
{
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}};
} // namespace

void poQuillonNode1::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
