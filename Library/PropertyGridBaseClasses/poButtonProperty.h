#pragma once

#include <wx/propgrid/props.h>

class luProperty;

// A text row with a button; a click of the button goes to the property
// that created the row (a port property opens its dialog). The grid owns
// the row; the owner property must outlive it.
class poButtonProperty : public wxStringProperty
{
public:
    poButtonProperty();
    poButtonProperty(luProperty* ownerProperty, const wxString& label, const wxString& name);
    ~poButtonProperty() override;

    // Forwards a button click to the owner property; true in every case.
    bool OnEvent(wxPropertyGrid* grid, wxWindow* control, wxEvent& event) override;

    luProperty* GetOwnerProperty() const { return m_OwnerProperty; }

    // Hands a click of a button row to its owner property, when the row has
    // one and the grid's items still belong to the shown objects.
    static void ForwardClick(luProperty* ownerProperty, wxPropertyGrid* grid, wxWindow* control,
                             wxEvent& event);
    // The library's editor with a button, registered on first use.
    static const wxPGEditor* ButtonEditor();

protected:
    luProperty* m_OwnerProperty = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(poButtonProperty);
};
