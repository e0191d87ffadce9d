#pragma once

#include "Library/Wizard/luWizardPage.h"

class luStringProperty;
class wxCommandEvent;
class wxTextCtrl;

// A page with a text field whose text is written into a text property on
// every change.
class luWizardPageTextCtrl : public luWizardPage
{
public:
    // The field starts with initialText; the property is written only when
    // the text changes.
    luWizardPageTextCtrl(luWizard* wizard, int id, luWizardPage* previous, const wxString& label,
                         const wxString& initialText, luStringProperty* property, const wxString& title);

    wxTextCtrl* GetTextCtrl() const { return m_Text; }

    static constexpr int TextId = 6000;

protected:
    void OnTextChanged(wxCommandEvent& event);

    luStringProperty* m_Property;
    wxTextCtrl* m_Text = nullptr;
};
