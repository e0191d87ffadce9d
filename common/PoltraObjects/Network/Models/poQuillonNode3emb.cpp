/*
 * Sets up the embedded three-port Quillon model in its constructor and hands whole-node port
 * settings to the shared poPortMacro helper with this model's own split.
 */
#include "common/PoltraObjects/Network/Models/poQuillonNode3emb.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode3emb, poVRKNodeV2);

poQuillonNode3emb::poQuillonNode3emb()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF | poHIDE_GENERATION);
    m_ItemType.SetValue("Varnholt Quillon Net Node 3 embedded");
    m_OemCode = poOEM_QUILLON_NODE3;
    AddNumberedPorts(3);
    FinishQuillonModel();
}

namespace
{
// Two steps, both inputs: the third port has no entry, in line with the limit of 2 passed to
// Apply.
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}, {1, true, 1}};
} // namespace

void poQuillonNode3emb::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit, 2);
}
