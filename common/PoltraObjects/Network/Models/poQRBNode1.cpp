/*
 * Sets up the inherited one-port node as the partner's model; the constructor only changes state
 * the base classes hold.
 */
#include "common/PoltraObjects/Network/Models/poQRBNode1.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Network/poOemCode.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQRBNode1, poVRKNode1s);

poQRBNode1::poQRBNode1()
{
    HideNodeSettings(poHIDE_LOCK);
    m_ItemType.SetValue("QRB Fennic FNC1");
    m_OemCode = poOEM_QRB_NODE1;
    m_Color.SetValue(GetSelectionBlueColour());
}
