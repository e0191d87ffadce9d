/*
 * Builds a real property grid item from the stored label, name and value, as a category or a text
 * item, and appends it when a grid is given.
 */
#include "tests/support/luGridTestProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/propgrid/props.h>

luGridTestProperty::luGridTestProperty(const wxString& label, const wxString& value, unsigned flags,
                                       bool category)
    : luTestProperty(label, value, flags, category)
{
}

wxPGProperty* luGridTestProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = nullptr;
    if (m_IsCategory)
        item = new wxPropertyCategory(m_Label, m_Name);
    else
        item = new wxStringProperty(m_Label, m_Name, m_Value);
    // The flag, not Collapse: the category has no children yet.
    if (m_IsCategory && !m_Expanded)
        item->SetExpanded(false);
    // Without a grid the item is still made and returned, attached to nothing.
    if (grid)
        grid->Append(item);
    return item;
}
