/*
 * Defines a one-port node model: the constructor sets the properties, the OEM code and the port,
 * and ApplyPortMacro passes a table with a single step to the shared macro code.
 */
#include "common/PoltraObjects/poQuillonNode1.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"

// Enters the class in the run-time class list, where the item reader finds it and creates it
// through the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode1, poVRKNodeV2);

poQuillonNode1::poQuillonNode1()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_Generation.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("Varnholt Quillon Net Node 1");
    m_OemCode = poOEM_QUILLON_UNLISTED;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    m_Color.SetValue(GetSelectionBlueColour());
    m_Backlight.SetValue(4);
    SetOrbalisCapable(true);
}

namespace
{
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}};
} // namespace

void poQuillonNode1::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
