/*
 * Combines a text field and a spin control on one page, each with its own target: a string
 * property and an int. Both controls report to the same handler, which stores the control that
 * changed and then updates the following pages. The int is corrected and written back during
 * construction, whereas the property is left alone until the text changes.
 */
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

luWizardPageTextAndSpinCtrl::luWizardPageTextAndSpinCtrl(luWizard* wizard, int id, luWizardPage* previous,
                                                         const wxString& label, const wxString& initialText,
                                                         luStringProperty* property, int* number,
                                                         const wxString& numberLabel, int minimum,
                                                         int maximum, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Property(property), m_Number(number), m_Minimum(minimum),
      m_Maximum(maximum)
{
    // Out of range means "not chosen yet": start on 1, not on the nearer bound.
    int start = m_Number ? *m_Number : 1;
    // For a range of 1 to 100, a number of 250 becomes 1, not 100.
    if (start > m_Maximum)
        start = 1;
    if (start < m_Minimum)
        start = 1;
    if (m_Number)
        *m_Number = start;

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 7);
    m_Text = new wxTextCtrl(this, TextId, initialText, wxDefaultPosition, wxSize(250, -1));
    column->Add(m_Text, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, numberLabel), 0, wxTOP, 10);
    m_Spin = new wxSpinCtrl(this, SpinId, wxString::Format("%d", start), wxDefaultPosition, wxDefaultSize,
                            wxSP_ARROW_KEYS | wxSP_WRAP, m_Minimum, m_Maximum, start);
    row->Add(m_Spin, 0, wxALL, 5);
    column->Add(row, 0, wxALL, 5);

    PlaceColumn(column);

    m_Text->SelectAll();
    // Bound after both controls exist, so OnChanged can use m_Text and m_Spin without null checks.
    // No id is given, so the text events of both controls arrive here.
    Bind(wxEVT_TEXT, &luWizardPageTextAndSpinCtrl::OnChanged, this);
}

void luWizardPageTextAndSpinCtrl::OnChanged(wxCommandEvent& event)
{
    // The id tells which control changed. A null target is skipped, but the following pages are
    // still updated.
    if (event.GetId() == TextId && m_Property)
        m_Property->SetValue(m_Text->GetValue());
    else if (event.GetId() == SpinId && m_Number)
        *m_Number = m_Spin->GetValue();
    UpdateNextPage();
}
