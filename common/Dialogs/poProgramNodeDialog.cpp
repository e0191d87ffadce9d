/*
 * Builds a message above a row of buttons taken from one table and turns each press into a return
 * code. The buttons and the close box both end in Answer, which stores the code and hides the
 * window, so the dialog object survives and its owner can read the result afterwards.
 */
#include "common/Dialogs/poProgramNodeDialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
struct Button
{
    const char* m_Label;
    int m_Code;
};
const Button kButtons[] = {
    {"Program All", poProgramNodeDialog::kProgramAll},
    {"Program", poProgramNodeDialog::kProgram},
    {"Read", poProgramNodeDialog::kRead},
    {"Dismiss", poProgramNodeDialog::kDismiss},
};
} // namespace

poProgramNodeDialog::poProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& message,
                                         const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_Message(message)
{
    // Until there is an answer the code already reads 16, the same as a dismissal.
    SetReturnCode(kDismiss);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, message), 1, wxALL | wxEXPAND, 10);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const Button& button : kButtons)
    {
        wxButton* control = new wxButton(this, wxID_ANY, _(button.m_Label));
        const int code = button.m_Code;
        // The code is copied into the handler, since the loop variable is gone by the time the
        // button is pressed.
        control->Bind(wxEVT_BUTTON, [this, code](wxCommandEvent&) { Answer(code); });
        buttons->Add(control, 0, wxALL, 5);
    }
    sizer->Add(buttons, 0, wxALIGN_CENTER);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &poProgramNodeDialog::OnClose, this);
}

void poProgramNodeDialog::Answer(int code)
{
    SetReturnCode(code);
    Hide();
}

void poProgramNodeDialog::OnClose(wxCloseEvent&)
{
    Answer(kDismiss);
}
