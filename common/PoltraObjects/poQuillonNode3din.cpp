/*
 * Defines a three-port node model from the properties set in its constructor and the macro steps
 * of poVRKNode3, which it shares. Its OEM constant is also that of poQuillonNode3emb, so the type
 * text has to tell these two models apart.
 */
#include "common/PoltraObjects/poQuillonNode3din.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"
#include "common/PoltraObjects/poVRKNode3.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode3din, poVRKNodeV2);

poQuillonNode3din::poQuillonNode3din()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetValue(0);
    m_Generation.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("Varnholt Quillon Net Node 3 DIN");
    m_OemCode = poOEM_QUILLON_NODE3;
    // Because the ports are made here, AddPortsOfElement leaves the node alone when it is loaded
    // from a show file.
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
    m_Color.SetValue(GetSelectionBlueColour());
    m_Backlight.SetValue(4);
    SetOrbalisCapable(true);
}

void poQuillonNode3din::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode3::SplitSteps());
}
