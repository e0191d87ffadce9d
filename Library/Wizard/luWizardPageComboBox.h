#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>

class wxComboBox;
class wxCommandEvent;

// A page with a combo box; it writes the combo box's text, chosen or typed.
// A read-only combo box keeps Enter to itself, so Enter does not move on.
class luWizardPageComboBox : public luWizardPage
{
public:
    luWizardPageComboBox(luWizard* wizard, int id, luWizardPage* previous, wxString* value,
                         const wxString& label, const wxArrayString& choices, const wxString& title,
                         bool readOnly);

    wxComboBox* GetComboBox() const { return m_Combo; }

protected:
    void OnComboChanged(wxCommandEvent& event);
    void OnComboKeyDown(wxKeyEvent& event);

    wxString* m_Value;
    bool m_ReadOnly;
    wxComboBox* m_Combo = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
