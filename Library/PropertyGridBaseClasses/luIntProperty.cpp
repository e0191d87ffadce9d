/*
 * Builds the grid row of a signed number: a wxIntProperty with the current value, given its spin
 * editor before joining the grid.
 */
#include "Library/PropertyGridBaseClasses/luIntProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(luIntProperty, luObject);

wxPGProperty* luIntProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxIntProperty(m_Label, m_Name, static_cast<long>(m_Value));
    UseSpinEditor(item);
    if (grid)
        grid->Append(item);
    return item;
}
