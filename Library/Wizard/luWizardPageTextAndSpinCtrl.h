#pragma once

#include "Library/Wizard/luWizardPage.h"

class luStringProperty;
class wxCommandEvent;
class wxSpinCtrl;
class wxTextCtrl;

// A page with a text field, written into a text property, and below it a
// spin control, written into a number; every change of either rebuilds the
// following pages.
class luWizardPageTextAndSpinCtrl : public luWizardPage
{
public:
    // The field starts with initialText; a number outside the range is set
    // to 1 before the page is built.
    luWizardPageTextAndSpinCtrl(luWizard* wizard, int id, luWizardPage* previous, const wxString& label,
                                const wxString& initialText, luStringProperty* property, int* number,
                                const wxString& numberLabel, int minimum, int maximum, const wxString& title);

    wxTextCtrl* GetTextCtrl() const { return m_Text; }
    wxSpinCtrl* GetSpinCtrl() const { return m_Spin; }

    static constexpr int TextId = 6000;
    static constexpr int SpinId = 6001;

protected:
    void OnChanged(wxCommandEvent& event);

    luStringProperty* m_Property;
    int* m_Number;
    int m_Minimum;
    int m_Maximum;
    wxTextCtrl* m_Text = nullptr;
    wxSpinCtrl* m_Spin = nullptr;
};
