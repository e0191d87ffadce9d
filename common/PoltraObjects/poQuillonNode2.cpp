/*
 * Defines a two-port node model. It sets the same OEM constant as poQuillonNode1, so that code
 * does not tell the two apart; the type text does, and the item reader picks the class by it.
 */
#include "common/PoltraObjects/poQuillonNode2.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"
#include "common/PoltraObjects/poVRKNode2s.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode2, poVRKNodeV2);

poQuillonNode2::poQuillonNode2()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_Generation.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("Varnholt Quillon Net Halvek");
    m_OemCode = poOEM_QUILLON_UNLISTED;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    m_Color.SetValue(GetSelectionBlueColour());
    m_Backlight.SetValue(4);
    SetOrbalisCapable(true);
}

void poQuillonNode2::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    // The steps belong to poVRKNode2s, so a change to them there changes the macros of this node
    // too.
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode2s::SplitSteps());
}
