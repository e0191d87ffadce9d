/*
 * Passes each edit of a text field on to a string property and then updates the following pages.
 */
#include "Library/Wizard/luWizardPageTextCtrl.h"

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

luWizardPageTextCtrl::luWizardPageTextCtrl(luWizard* wizard, int id, luWizardPage* previous,
                                           const wxString& label, const wxString& initialText,
                                           luStringProperty* property, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Property(property)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 7);
    m_Text = new wxTextCtrl(this, TextId, initialText, wxDefaultPosition, wxSize(250, -1));
    column->Add(m_Text, 0, wxEXPAND | wxALL, 5);

    PlaceColumn(column);

    m_Text->SelectAll();
    // Bound only now, so creating and selecting the initial text cannot reach the handler, which
    // relies on m_Text being set.
    Bind(wxEVT_TEXT, &luWizardPageTextCtrl::OnTextChanged, this, TextId);
}

void luWizardPageTextCtrl::OnTextChanged(wxCommandEvent&)
{
    // The property is written first, so the page update finds the new text.
    if (m_Property)
        m_Property->SetValue(m_Text->GetValue());
    UpdateNextPage();
}
