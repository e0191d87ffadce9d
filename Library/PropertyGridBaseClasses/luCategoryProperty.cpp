/*
 * Puts a heading into the grid and remembers whether it is expanded. It has no value, so the value
 * operations do nothing, report no adjustment or compare as equal. SetExpanded records the state
 * that AddPropertyToPropertyGrid applies when it next builds an item.
 */
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/propgrid/property.h>

wxIMPLEMENT_DYNAMIC_CLASS(luCategoryProperty, luObject);

luCategoryProperty::luCategoryProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString);
}

luCategoryProperty::luCategoryProperty(luObjectWithProperties* owner) : luProperty(owner) {}

// Does not set m_Expanded itself, so a heading initialised again keeps its state.
void luCategoryProperty::Init(luObjectWithProperties* owner, const wxString& label)
{
    luProperty::Init(owner, label, wxPG_LABEL, 0);
}

wxPGProperty* luCategoryProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxPropertyCategory(m_Label);
    // Set before appending: a heading without rows yet cannot be collapsed
    // through the grid, and the rows appended later must stay hidden.
    item->SetExpanded(m_Expanded);
    // Without a grid the item is returned unattached.
    if (grid)
    {
        grid->Append(item);
        if (!m_Expanded)
            grid->Collapse(item);
    }
    return item;
}

void luCategoryProperty::SaveToXml(wxXmlNode*) {}

bool luCategoryProperty::SetValueFromGrid(wxPGProperty*, luProperty*)
{
    return false;
}

void luCategoryProperty::SetVariant(const wxVariant&, int) {}

void luCategoryProperty::UpdateGridProperty(wxPGProperty*) {}

int luCategoryProperty::Compare(const luProperty*) const
{
    return 0;
}
