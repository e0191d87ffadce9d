/*
 * Defines an eight-port node model, with its properties and ports set in the constructor and its
 * macro steps taken from poVRKNode8s, so a change to those steps reaches this node too.
 */
#include "common/PoltraObjects/poQuillonNode8.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"
#include "common/PoltraObjects/poVRKNode8s.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQuillonNode8, poVRKNodeV2);

poQuillonNode8::poQuillonNode8()
{
    // Only this property is hidden here. The ID, lock and backlight keep the flags they got from
    // the base class, unlike in poQuillonNode1 to poQuillonNode3emb.
    m_Generation.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("Varnholt Quillon Net Node 8");
    m_OemCode = poOEM_QUILLON_NODE8;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 4", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 5", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 6", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 7", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 8", poPORT_KIND_BIDIRECTIONAL);
    m_Color.SetValue(GetSelectionBlueColour());
    m_Backlight.SetValue(4);
    SetOrbalisCapable(true);
}

void poQuillonNode8::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode8s::SplitSteps());
}
