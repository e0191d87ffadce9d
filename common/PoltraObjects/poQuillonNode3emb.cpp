/*
 * Defines a three-port node model with the OEM constant of poQuillonNode3din but another port
 * macro: it passes a two-step table of its own and one more argument to Apply, where the other
 * model takes the steps of poVRKNode3.
 */
#include "common/PoltraObjects/poQuillonNode3emb.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode3emb, poVRKNodeV2);

poQuillonNode3emb::poQuillonNode3emb()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_Generation.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("Varnholt Quillon Net Node 3 embedded");
    m_OemCode = poOEM_QUILLON_NODE3;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
    m_Color.SetValue(GetSelectionBlueColour());
    m_Backlight.SetValue(4);
    SetOrbalisCapable(true);
}

namespace
{
// The first numbers are 0 and 1 only, although the constructor adds three ports.
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}, {1, true, 1}};
} // namespace

void poQuillonNode3emb::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit, 2);
}
