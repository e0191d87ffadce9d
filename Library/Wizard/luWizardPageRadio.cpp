/*
 * Shows the choices as radio buttons and stores the index of the chosen one in the caller's int.
 * The constructor only reads that int; OnRadio is what writes it, before it updates the following
 * pages.
 */
#include "Library/Wizard/luWizardPageRadio.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPageRadio::luWizardPageRadio(luWizard* wizard, int id, luWizardPage* previous, int* selection,
                                     const wxString& label, const wxArrayString& choices,
                                     const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Selection(selection)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 5);
    // Nine choices make one column, ten make two.
    const int columns = choices.size() >= TwoColumnChoices ? 2 : 1;
    wxRadioBox* radio = new wxRadioBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, choices,
                                       columns, wxRA_SPECIFY_COLS);
    column->Add(radio, 0, wxALL, 5);

    PlaceColumn(column);

    // With four choices, 0 to 3 are accepted; -1 or 4 is skipped, since SetSelection needs an
    // existing button.
    if (m_Selection && *m_Selection >= 0 && static_cast<size_t>(*m_Selection) < choices.size())
        radio->SetSelection(*m_Selection);
    m_Radio = radio;
}

void luWizardPageRadio::OnRadio(wxCommandEvent& event)
{
    if (!m_Radio)
        return;
    // For a radio box event, GetInt is the index of the selected button.
    if (m_Selection)
        *m_Selection = event.GetInt();
    UpdateNextPage();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPageRadio, luWizardPage)
    EVT_RADIOBOX(wxID_ANY, luWizardPageRadio::OnRadio)
wxEND_EVENT_TABLE()
