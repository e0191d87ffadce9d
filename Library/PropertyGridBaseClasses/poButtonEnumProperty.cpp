/*
 * An enumeration row that starts without choices and shares its editor and click handling with the
 * button text row.
 */
#include "Library/PropertyGridBaseClasses/poButtonEnumProperty.h"

#include "Library/PropertyGridBaseClasses/poButtonProperty.h"

namespace
{
// No choices at all.
const wxChar* const* const kNoLabels = nullptr;
// The types of the two null pointers select the base constructor that takes label and value
// arrays.
const long* const kNoValues = nullptr;
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(poButtonEnumProperty, wxPGProperty);

poButtonEnumProperty::poButtonEnumProperty()
    : wxEnumProperty(wxEmptyString, wxEmptyString, kNoLabels, kNoValues, 0)
{
}

poButtonEnumProperty::poButtonEnumProperty(luProperty* ownerProperty, const wxString& label,
                                           const wxString& name)
    : wxEnumProperty(label, name, kNoLabels, kNoValues, 0), m_OwnerProperty(ownerProperty)
{
    SetEditor(poButtonProperty::ButtonEditor());
}

poButtonEnumProperty::~poButtonEnumProperty() {}

bool poButtonEnumProperty::OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event)
{
    // ForwardClick ignores events other than button clicks, and rows without an owner.
    poButtonProperty::ForwardClick(m_OwnerProperty, grid, control, event);
    return true;
}
