/*
 * Sets up a device with fixed inputs and outputs and sends its whole-node settings through
 * poPortMacro.
 */
#include "common/PoltraObjects/Network/Models/poVRKCantrelZenor.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"

#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(poVRKCantrelZenor, poVRKNodeV2);

poVRKCantrelZenor::poVRKCantrelZenor()
{
    HideNodeSettings(poHIDE_ID | poHIDE_LOCK | poHIDE_BACKLIGHT_OFF);
    m_ItemType.SetValue("VRK Poltra Cantrel Zenor");
    m_OemCode = poOEM_VRK_CANTREL_ZENOR;
    // The inputs must be added first: they take indexes 0 and 1, the outputs 2 and 3, and kSplit
    // relies on that.
    for (const char* label : {"Input 1", "Input 2"})
        AddPort(wxGetTranslation(label), poPORT_KIND_INPUT, label);
    for (const char* label : {"Output 1", "Output 2"})
        AddPort(wxGetTranslation(label), poPORT_KIND_OUTPUT, label);
}

namespace
{
// Each step keeps the direction its port was created with; the last value restarts at 0 for the
// outputs.
const std::vector<poPortMacroStep> kSplit = {{0, true, 0}, {1, true, 1}, {2, false, 0}, {3, false, 1}};
} // namespace

void poVRKCantrelZenor::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    poPortMacro::Apply(*this, macro, firstUniverse, universeType, kSplit);
}
