/*
 * Lets the user pick an existing file through a dialog and hands its path to the caller's string.
 * The text field only displays the path; the button is the one way to change it. A choice goes to
 * the string first, then to the field, and last to the following pages.
 */
#include "Library/Wizard/luWizardPageFileSelect.h"

#include "Library/Dialogs/luPrompt.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

luWizardPageFileSelect::luWizardPageFileSelect(luWizard* wizard, int id, luWizardPage* previous,
                                               const wxString& label, const wxString& wildcard,
                                               wxString* path, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Label(label), m_Wildcard(wildcard), m_Path(path)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 7);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, ButtonId, _("Select File")), 0, wxALL, 5);
    m_Text = new wxTextCtrl(this, TextId, m_Path ? *m_Path : wxString(), wxDefaultPosition, wxSize(250, 20),
                            wxTE_READONLY);
    row->Add(m_Text, 0, wxEXPAND | wxALL, 5);
    column->Add(row, 0, wxALL, 5);

    PlaceColumn(column);

    m_Text->SelectAll();
    Bind(wxEVT_BUTTON, &luWizardPageFileSelect::OnSelectFile, this, ButtonId);
}

void luWizardPageFileSelect::OnSelectFile(wxCommandEvent&)
{
    const wxString chosen = luPrompt::Get().SelectFile(this, m_Label, wxString(), wxString(), m_Wildcard,
                                                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty result means that no file was chosen, so the old path stays and no page is updated.
    if (chosen.empty())
        return;
    if (m_Path)
        *m_Path = chosen;
    // ChangeValue, unlike SetValue, sends no text event.
    m_Text->ChangeValue(chosen);
    UpdateNextPage();
}
