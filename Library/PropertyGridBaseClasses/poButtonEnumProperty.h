#pragma once

#include <wx/propgrid/props.h>

class luProperty;

// An enumeration row with a button; a click of the button goes to the
// property that created the row. The grid owns the row; the owner property
// must outlive it.
class poButtonEnumProperty : public wxEnumProperty
{
public:
    poButtonEnumProperty();
    poButtonEnumProperty(luProperty* ownerProperty, const wxString& label, const wxString& name);
    ~poButtonEnumProperty() override;

    // Forwards a button click to the owner property; true in every case.
    bool OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event) override;

    luProperty* GetOwnerProperty() const { return m_OwnerProperty; }

protected:
    luProperty* m_OwnerProperty = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(poButtonEnumProperty);
};
