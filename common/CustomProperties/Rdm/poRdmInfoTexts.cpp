/*
 * Puts together the counter and slot texts of a device from plain values passed in by the caller.
 * Each counter goes through one helper that chooses between a dash and a number, and slot lines
 * take their names from poRdmNameTables when the device gave no label.
 */
#include "common/CustomProperties/Rdm/poRdmInfoTexts.h"

#include "common/CustomProperties/Rdm/poRdmNameTables.h"

#include <wx/intl.h>

namespace
{
// A counter line: the dash form while the counter is not read. The dash
// forms keep their trailing blanks, so that the block does not change its
// width much when the number arrives.
wxString CounterLine(int value, const char* dashText, const char* numberFormat)
{
    // Only -1 means not read; a counter of 0 is shown as a number. Both texts are translation
    // keys, so the blanks in them are part of the lookup and a translated format must keep its %d.
    if (value == poRdmInfoTexts::kNotRead)
        return wxGetTranslation(dashText);
    return wxString::Format(wxGetTranslation(numberFormat), value);
}
} // namespace

wxString poRdmInfoTexts::BuildDeviceInfoText(bool hasDeviceHours, int deviceHours, bool hasPowerCycles,
                                             int powerCycles)
{
    wxString text;
    // The line break belongs to the hours line. Hours of 120 with unread power cycles give "Device
    // Hours: 120", a break, then the dash form without a break at the end.
    if (hasDeviceHours)
        text += CounterLine(deviceHours, wxTRANSLATE("Device Hours: -         \n"),
                            wxTRANSLATE("Device Hours: %d\n"));
    if (hasPowerCycles)
        text += CounterLine(powerCycles, wxTRANSLATE("Device Power Cycles: -         "),
                            wxTRANSLATE("Device Power Cycles: %d"));
    return text;
}

wxString poRdmInfoTexts::BuildLampInfoText(int lampHours, int lampStrikes)
{
    return CounterLine(lampHours, wxTRANSLATE("Lamp Hours: -         \n"), wxTRANSLATE("Lamp Hours: %d\n")) +
           CounterLine(lampStrikes, wxTRANSLATE("Lamp Strikes: -         "), wxTRANSLATE("Lamp Strikes: %d"));
}

wxString poRdmInfoTexts::BuildSlotLine(int slotOffset, const wxString& label, int slotType, int slotLabelId,
                                       bool defaultSupported, int defaultValue)
{
    // Offset 0 without a label, slot ID 0x0101, type 1 and a supported default of 128 give "1:", a
    // tab, then "Pan, Fine (128)".
    wxString line = wxString::Format("%d:\t", slotOffset + 1);
    if (!label.empty())
    {
        line += label;
    }
    else
    {
        const poRdmNameTables& tables = poRdmNameTables::Get();
        line += tables.GetSlotIdName(slotLabelId);
        const wxString type = tables.GetSlotTypeName(slotType);
        // The comma is added only with a type name, so a primary slot (type 0) shows its
        // definition alone.
        if (!type.empty())
            line += ", " + type;
    }
    if (defaultSupported && defaultValue != kNotRead)
        line += wxString::Format(" (%d)", defaultValue);
    return line + "\n";
}
