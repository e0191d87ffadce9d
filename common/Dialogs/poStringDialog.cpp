#include "common/Dialogs/poStringDialog.h"

#include "common/Dialogs/poTextDialogLayout.h"

#include <wx/textctrl.h>

poStringDialog::poStringDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxString& message, const wxString& value, bool password)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    poTextDialogLayout layout(this);
    m_Text = layout.AddTextRow(message, value, password);
    m_Text->SelectAll();
    layout.Finish();
}

poStringDialog::~poStringDialog() = default;

wxString poStringDialog::GetValue() const
{
    return m_Text->GetValue();
}

void poStringDialog::OnButton(wxCommandEvent& event)
{
    // The answer codes of the message dialogs, for an owner that keeps this
    // dialog modeless; a modal run ends with the standard ids instead.
    if (event.GetId() == wxID_OK)
        SetReturnCode(wxOK);
    else if (event.GetId() == wxID_CANCEL)
        SetReturnCode(wxCANCEL);
    event.Skip();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(poStringDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, poStringDialog::OnButton)
wxEND_EVENT_TABLE()
