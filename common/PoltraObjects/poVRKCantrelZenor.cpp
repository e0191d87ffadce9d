/*
 * Sets up a node with two inputs and two outputs, hides the settings it does not offer, and passes
 * port macros to poPortMacro::Apply with its own step table.
 */
#include "common/PoltraObjects/poVRKCantrelZenor.h"

#include "common/CustomProperties/poBasePortProperty.h"
#include "common/PoltraObjects/poOemCode.h"
#include "common/PoltraObjects/poPortMacro.h"

#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(poVRKCantrelZenor, poVRKNodeV2);

poVRKCantrelZenor::poVRKCantrelZenor()
{
    m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    m_Lock.SetFlags(luPROPERTY_HIDDEN);
    m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    // BuildNodeInfo copies this value even while the property is hidden, so 0 goes out with each
    // configuration write.
    m_Backlight.SetValue(0);
    m_ItemType.SetValue("VRK Poltra Cantrel Zenor");
    m_OemCode = poOEM_VRK_CANTREL_ZENOR;
    AddPort(_("Input 1"), poPORT_KIND_INPUT, "Input 1");
    AddPort(_("Input 2"), poPORT_KIND_INPUT, "Input 2");
    AddPort(_("Output 1"), poPORT_KIND_OUTPUT, "Output 1");
    AddPort(_("Output 2"), poPORT_KIND_OUTPUT, "Output 2");
}

namespace
{
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}, {1, true, 1}, {2, false, 0}, {3, false, 1}};
} // namespace

void poVRKCantrelZenor::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
