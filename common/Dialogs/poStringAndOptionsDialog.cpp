/*
 * Puts a text field and a choice control into the shared text dialog layout and reads both back
 * straight from the controls. Finish has to come after both rows, because it fits the dialog
 * around them. A button press reaches OnButton first, which records a code, and then goes on to
 * wxDialog, which closes the dialog.
 */
#include "common/Dialogs/poStringAndOptionsDialog.h"

#include "common/Dialogs/poTextDialogLayout.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

poStringAndOptionsDialog::poStringAndOptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxString& message, const wxArrayString& options,
                                                   const wxString& optionLabel, const wxString& value)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    poTextDialogLayout layout(this);
    m_Text = layout.AddTextRow(message, value, false);
    m_Text->SelectAll();
    m_Choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, options, 0, wxDefaultValidator,
                            "choice");
    // No option is chosen until the user picks one.
    m_Choice->SetSelection(wxNOT_FOUND);
    layout.AddRow(optionLabel, m_Choice);
    layout.Finish();
}

poStringAndOptionsDialog::~poStringAndOptionsDialog() = default;

wxString poStringAndOptionsDialog::GetValue() const
{
    return m_Text->GetValue();
}

int poStringAndOptionsDialog::GetSelection() const
{
    return m_Choice->GetSelection();
}

void poStringAndOptionsDialog::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == wxID_OK)
        SetReturnCode(wxOK);
    else if (event.GetId() == wxID_CANCEL)
        SetReturnCode(wxCANCEL);
    // Skipping hands the press on to wxDialog. It ends a modal run with the button's id, which
    // replaces the code set above, or hides a modeless dialog, where that code stays. Without this
    // the buttons would not close the dialog.
    event.Skip();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(poStringAndOptionsDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, poStringAndOptionsDialog::OnButton)
wxEND_EVENT_TABLE()
