/*
 * Sets up a five-port partner node and gives port macros its own split steps, handed to the shared
 * poPortMacro code.
 */
#include "common/PoltraObjects/Network/Models/poQRBNode5.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

wxIMPLEMENT_DYNAMIC_CLASS(poQRBNode5, poVRKNodeV2);

poQRBNode5::poQRBNode5()
{
    m_Color.SetValue(GetSelectionBlueColour());
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT);
    m_ItemType.SetValue("QRB Fennic FNCT/FNCR");
    m_OemCode = poOEM_QRB_NODE5;
    AddNumberedPorts(5);
    m_IpAddressText.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
}

namespace
{
// One step for each of the five ports; the last number counts 0 to 2 with true and starts again at
// 0 with false.
const std::vector<poPortMacroStep> kSplit = {
    {0, true, 0}, {1, true, 1}, {2, true, 2}, {3, false, 0}, {4, false, 1}};
} // namespace

void poQRBNode5::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
