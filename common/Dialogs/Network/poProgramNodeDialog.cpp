/*
 * Lays out a message with four answer buttons and turns a click into a stored number for later
 * polling. One handler takes the clicks, AnswerOfButton maps the button id to the answer, and the
 * dialog then hides with the answer in m_Result. Whoever opened it has to notice that it is
 * hidden, read GetResult and destroy it, since nothing here does.
 */
#include "common/Dialogs/Network/poProgramNodeDialog.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

poProgramNodeDialog::poProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxString& message)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetIconXpm()), wxDefaultPosition, wxDefaultSize, 0,
                                  "staticBitmap"),
               0, wxALL, 15);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // The button texts are the node's own words, not translated.
    auto add = [&](int id, const wxString& label)
    {
        wxButton* button =
            new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
        row->Add(button, 0, wxALL, 5);
        return button;
    };
    add(wxID_YESTOALL, "Program All");
    // The stretch pushes the other three buttons to the right, away from "Program All"; it needs
    // the row to be added with wxEXPAND below.
    row->AddStretchSpacer();
    wxButton* program = add(wxID_YES, "Program");
    add(wxID_NO, "Read");
    add(wxID_CANCEL, "Dismiss");
    column->Add(row, 0, wxALL | wxEXPAND, 5);
    outer->Add(column, 0, wxALL, 5);
    SetSizerAndFit(outer);
    Centre(wxBOTH);
    // Makes Enter answer "Program".
    program->SetDefault();
    m_Result = kDismiss;
}

int poProgramNodeDialog::AnswerOfButton(int id)
{
    switch (id)
    {
    case wxID_CANCEL:
        return kDismiss;
    case wxID_YES:
        return kProgram;
    case wxID_NO:
        return kRead;
    case wxID_YESTOALL:
        return kProgramAll;
    default:
        return -1;
    }
}

void poProgramNodeDialog::OnButton(wxCommandEvent& event)
{
    const int answer = AnswerOfButton(event.GetId());
    // Bound to wxID_ANY, the handler also gets ids that are no answer: -1 leaves the dialog open
    // and the stored answer as it was.
    if (answer < 0)
        return;
    m_Result = answer;
    // Hidden, not destroyed: the node reads the answer on its next tick.
    Hide();
}

void poProgramNodeDialog::OnClose(wxCloseEvent&)
{
    // The event is not skipped, so the default close handling of wxDialog does not run and the
    // dialog stays alive for its answer to be read.
    m_Result = kDismiss;
    Hide();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(poProgramNodeDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, poProgramNodeDialog::OnButton)
    EVT_CLOSE(poProgramNodeDialog::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on
