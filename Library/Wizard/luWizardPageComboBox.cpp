#include "Library/Wizard/luWizardPageComboBox.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPageComboBox::luWizardPageComboBox(luWizard* wizard, int id, luWizardPage* previous, wxString* value,
                                           const wxString& label, const wxArrayString& choices,
                                           const wxString& title, bool readOnly)
    : luWizardPage(wizard, id, previous, title), m_Value(value), m_ReadOnly(readOnly)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 5);
    const wxString start = m_Value ? *m_Value : wxString();
    wxComboBox* combo = new wxComboBox(this, wxID_ANY, start, wxDefaultPosition, wxDefaultSize, choices,
                                       readOnly ? wxCB_READONLY : 0);
    column->Add(combo, 0, wxALL, 5);

    PlaceColumn(column);

    // The text events of the start-up correction come before m_Combo is set
    // and are ignored, so the following pages keep the value they were
    // built from until the user changes something.
    int selection = choices.Index(start, true);
    if (selection == wxNOT_FOUND && !choices.empty())
        selection = 0;
    if (selection != wxNOT_FOUND)
        combo->SetSelection(selection);
    if (!readOnly)
        combo->SelectAll();
    if (m_Value)
        *m_Value = combo->GetValue();
    m_Combo = combo;
}

void luWizardPageComboBox::OnComboChanged(wxCommandEvent&)
{
    if (!m_Combo)
        return;
    if (m_Value)
        *m_Value = m_Combo->GetValue();
    UpdateNextPage();
}

void luWizardPageComboBox::OnComboKeyDown(wxKeyEvent& event)
{
    if (m_ReadOnly)
        return;
    luWizardPage::OnKeyDown(event);
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageComboBox, luWizardPage)
    EVT_COMBOBOX(wxID_ANY, luWizardPageComboBox::OnComboChanged)
    EVT_TEXT(wxID_ANY, luWizardPageComboBox::OnComboChanged)
    EVT_KEY_DOWN(luWizardPageComboBox::OnComboKeyDown)
wxEND_EVENT_TABLE()
