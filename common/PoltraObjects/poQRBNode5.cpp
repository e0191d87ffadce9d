/*
 * Defines a five-port node model by setting the base node's properties in the constructor and
 * giving poPortMacro a table of steps of its own. ModelClasses in the item reader makes an object
 * of each model to learn its type text, so the text set here decides which saved items become this
 * class.
 */
#include "common/PoltraObjects/poQRBNode5.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQRBNode5, poVRKNodeV2);

poQRBNode5::poQRBNode5()
{
    m_Color.SetValue(GetSelectionBlueColour());
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    m_ItemType.SetValue("QRB Fennic FNCT/FNCR");
    m_OemCode = poOEM_QRB_NODE5;
    AddPort("Port 1", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 2", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 3", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 4", poPORT_KIND_BIDIRECTIONAL);
    AddPort("Port 5", poPORT_KIND_BIDIRECTIONAL);
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
}

namespace
{
// The first numbers of the steps run from 0 to 4, as many as the ports the constructor adds.
const std::vector<poPortMacroStep> kSplit = {
    {0, true, 0}, {1, true, 1}, {2, true, 2}, {3, false, 0}, {4, false, 1}};
} // namespace

void poQRBNode5::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
