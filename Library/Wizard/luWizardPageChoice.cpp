/*
 * Offers a drop-down list and keeps the caller's string equal to the item shown. The constructor
 * settles the first selection and writes it back; after that OnChoice copies each new selection
 * and updates the following pages.
 */
#include "Library/Wizard/luWizardPageChoice.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPageChoice::luWizardPageChoice(luWizard* wizard, int id, luWizardPage* previous, wxString* value,
                                       const wxString& label, const wxArrayString& choices,
                                       const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Value(value)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 5);
    wxChoice* choice = new wxChoice(this, ChoiceId, wxDefaultPosition, wxDefaultSize, choices);
    column->Add(choice, 0, wxALL, 5);

    PlaceColumn(column);

    // With the items "Red" and "Blue", a value of "red" is not found, so index 0 is taken and the
    // value becomes "Red".
    int selection = m_Value ? choices.Index(*m_Value, true) : wxNOT_FOUND;
    if (selection == wxNOT_FOUND && !choices.empty())
        selection = 0;
    if (selection != wxNOT_FOUND)
        choice->SetSelection(selection);
    // An empty list leaves nothing selected, and the value is then cleared.
    if (m_Value)
        *m_Value = selection != wxNOT_FOUND ? choices[selection] : wxString();
    m_Choice = choice;
}

void luWizardPageChoice::OnChoice(wxCommandEvent&)
{
    if (!m_Choice)
        return;
    if (m_Value)
        *m_Value = m_Choice->GetStringSelection();
    UpdateNextPage();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageChoice, luWizardPage)
    EVT_CHOICE(wxID_ANY, luWizardPageChoice::OnChoice)
wxEND_EVENT_TABLE()
