#include "Library/PropertyGridBaseClasses/poButtonProperty.h"

#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include <wx/propgrid/editors.h>

namespace
{
// Gives access to the library's registration of its standard editors,
// which otherwise happens when the first grid is created.
struct EditorRegistration : wxPropertyGrid
{
    static void RegisterStandardEditors() { RegisterDefaultEditors(); }
};
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(poButtonProperty, wxPGProperty);

poButtonProperty::poButtonProperty() : wxStringProperty(wxEmptyString, wxEmptyString, wxEmptyString) {}

poButtonProperty::poButtonProperty(luProperty* ownerProperty, const wxString& label, const wxString& name)
    : wxStringProperty(label, name, wxEmptyString), m_OwnerProperty(ownerProperty)
{
    SetEditor(ButtonEditor());
}

poButtonProperty::~poButtonProperty() {}

const wxPGEditor* poButtonProperty::ButtonEditor()
{
    if (!wxPGEditor_TextCtrlAndButton)
        EditorRegistration::RegisterStandardEditors();
    return wxPGEditor_TextCtrlAndButton;
}

void poButtonProperty::ForwardClick(luProperty* ownerProperty, wxPropertyGrid* grid, wxWindow* control,
                                    wxEvent& event)
{
    if (!ownerProperty || event.GetEventType() != wxEVT_BUTTON)
        return;
    // A plain wxPropertyGrid may hold the row too: test the class before the
    // pointer is taken as ours.
    luPropertyGrid* luGrid = dynamic_cast<luPropertyGrid*>(grid);
    // Between the removal of a shown object and the next rebuild the row
    // may belong to a property that is already gone.
    if (luGrid && !luGrid->AreItemsCurrent())
        return;
    ownerProperty->OnEvent(luGrid, control, event);
}

bool poButtonProperty::OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event)
{
    ForwardClick(m_OwnerProperty, grid, control, event);
    return true;
}
