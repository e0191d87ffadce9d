/*
 * Builds the grid row of an unsigned number, its editor chosen by the display base, and prints the
 * number in hexadecimal.
 */
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(luUIntProperty, luObject);

wxString luUIntProperty::GetValueAsHex() const
{
    // The width is a minimum: 10 gives "0A", 4096 gives "1000".
    return wxString::Format("%02X", m_Value);
}

wxPGProperty* luUIntProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxUIntProperty(m_Label, m_Name, static_cast<unsigned long>(m_Value));
    item->SetAttribute(wxPG_UINT_BASE, static_cast<long>(m_Base));
    // A spin control steps in decimal only.
    if (m_Base == 10)
        UseSpinEditor(item);
    else
        UseTextRules(item, m_Base);
    if (grid)
        grid->Append(item);
    return item;
}
