#pragma once

#include "Library/Wizard/luWizardPage.h"

class wxCommandEvent;
class wxSpinCtrl;

// A page with a spin control beside its label; it writes the spin value.
// A value outside the range is set to 1 before the page is built.
class luWizardPageSpinCtrl : public luWizardPage
{
public:
    luWizardPageSpinCtrl(luWizard* wizard, int id, luWizardPage* previous, int* value, const wxString& label,
                         int minimum, int maximum, const wxString& title);

    wxSpinCtrl* GetSpinCtrl() const { return m_Spin; }

protected:
    void OnSpinText(wxCommandEvent& event);

    int* m_Value;
    int m_Minimum;
    int m_Maximum;
    wxSpinCtrl* m_Spin = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
