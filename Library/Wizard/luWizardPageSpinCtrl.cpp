/*
 * Edits a caller's int with a spin control. The constructor first settles a start value and writes
 * it back, so control and int agree from the beginning. Each text event then copies the control's
 * value to the int and updates the following pages.
 */
#include "Library/Wizard/luWizardPageSpinCtrl.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>

luWizardPageSpinCtrl::luWizardPageSpinCtrl(luWizard* wizard, int id, luWizardPage* previous, int* value,
                                           const wxString& label, int minimum, int maximum,
                                           const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Value(value), m_Minimum(minimum), m_Maximum(maximum)
{
    // Out of range means "not chosen yet": start on 1, not on the nearer bound.
    int start = m_Value ? *m_Value : 1;
    // With a range of 1 to 512, both 600 and 0 start on 1.
    if (start > m_Maximum)
        start = 1;
    if (start < m_Minimum)
        start = 1;
    if (m_Value)
        *m_Value = start;

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 10);
    // With wxSP_WRAP, stepping up from the maximum goes on at the minimum, and the reverse.
    wxSpinCtrl* spin =
        new wxSpinCtrl(this, wxID_ANY, wxString::Format("%d", start), wxDefaultPosition, wxDefaultSize,
                       wxSP_ARROW_KEYS | wxSP_WRAP, m_Minimum, m_Maximum, start);
    row->Add(spin, 0, wxALL, 5);
    column->Add(row, 0, wxALL, 5);

    PlaceColumn(column);

    // Until this is set, OnSpinText returns early, so text events sent during creation change
    // nothing.
    m_Spin = spin;
}

void luWizardPageSpinCtrl::OnSpinText(wxCommandEvent&)
{
    if (!m_Spin)
        return;
    if (m_Value)
        *m_Value = m_Spin->GetValue();
    UpdateNextPage();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageSpinCtrl, luWizardPage)
    EVT_TEXT(wxID_ANY, luWizardPageSpinCtrl::OnSpinText)
wxEND_EVENT_TABLE()
