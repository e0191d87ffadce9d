/*
 * Builds a modal message box from style flags and turns each way of leaving it into the return
 * code of ShowModal. The constructor settles the flags, creates the controls and sizers from them,
 * and only then has the text fitted and the window placed. A button answers with its own id, while
 * the title bar's close and Escape answer with m_EscapeAnswer, which the constructor derives from
 * the same flags.
 */
#include "Library/Dialogs/luMessageBox.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luMessageText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
// The first match wins, so a style with both the error and the question flag shows the error
// image.
wxArtID ImageOf(long style)
{
    if (style & wxICON_ERROR)
        return wxART_ERROR;
    if (style & wxICON_WARNING)
        return wxART_WARNING;
    if (style & wxICON_QUESTION)
        return wxART_QUESTION;
    if (style & wxICON_INFORMATION)
        return wxART_INFORMATION;
    // As the toolkit's box: a question for Yes and No, else a notice.
    return (style & wxYES_NO) ? wxART_QUESTION : wxART_INFORMATION;
}
} // namespace

luMessageBox::luMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                           const wxString& yes, const wxString& no, const wxString& cancel)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "messageBox")
{
    // Done before anything reads the flags: the button loop, the default button and the Escape
    // answer all depend on it.
    if (!(style & (wxOK | wxYES_NO | wxCANCEL)))
        style |= wxOK;

    // Everything stands on one panel, the text's scrolled window too.
    wxPanel* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap image = wxArtProvider::GetBitmap(ImageOf(style), wxART_MESSAGE_BOX);
    if (image.IsOk())
        row->Add(
            new wxStaticBitmap(panel, wxID_ANY, image, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"),
            0, wxALL, 12);
    // A static text takes "&" as the mark of a shortcut letter; escaping it keeps a message such
    // as "A & B" whole.
    wxStaticText* text = new wxStaticText(panel, wxID_ANY, wxControl::EscapeMnemonics(message),
                                          wxDefaultPosition, wxDefaultSize, 0, "staticText");
    row->Add(text, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 12);
    // The row takes the spare height and the buttons below take none. Without an image the row
    // brings the left margin that the image's own border would have given.
    column->Add(row, 1, wxEXPAND | wxLEFT, image.IsOk() ? 0 : 12);

    // The toolkit's order: the answers that leave things as they are
    // first, the one that goes on at the right.
    struct ButtonKind
    {
        long m_Flag;
        wxWindowID m_Id;
        // A reference to a constructor argument, so the table must not outlive the constructor.
        const wxString& m_Label;
    };
    const ButtonKind kinds[] = {
        {wxCANCEL, wxID_CANCEL, cancel},
        {wxNO, wxID_NO, no},
        {wxYES, wxID_YES, yes},
        {wxOK, wxID_OK, wxEmptyString},
    };
    wxWindowID defaultId = wxID_OK;
    // A default flag counts only when its button is there too, and Cancel goes before No: wxYES_NO
    // with wxNO_DEFAULT starts on No, wxYES_NO alone on Yes.
    if ((style & wxCANCEL_DEFAULT) && (style & wxCANCEL))
        defaultId = wxID_CANCEL;
    else if ((style & wxNO_DEFAULT) && (style & wxNO))
        defaultId = wxID_NO;
    else if (style & wxYES)
        defaultId = wxID_YES;
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    for (const ButtonKind& kind : kinds)
    {
        if (!(style & kind.m_Flag))
            continue;
        wxButton* button = new wxButton(panel, kind.m_Id, kind.m_Label, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "button");
        buttons->Add(button, 0, wxLEFT, 6);
        if (kind.m_Id == defaultId)
        {
            button->SetDefault();
            // With the focus on it from the start, Enter presses this button and not the first one
            // in the row.
            button->SetFocus();
        }
    }
    column->Add(buttons, 0, wxEXPAND | wxALL, 12);
    // Only an Ok box answers Ok when it is closed.
    if (!(style & wxCANCEL) && !(style & wxYES_NO) && (style & wxOK))
        m_EscapeAnswer = wxID_OK;

    panel->SetSizer(column);
    wxBoxSizer* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    SetSizer(whole);
    const wxSize inside = luMessageText::Fit(this, text, ReadableWidth);
    luDialogPlacement::Place(this, inside);

    Bind(wxEVT_BUTTON, &luMessageBox::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &luMessageBox::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &luMessageBox::OnCharHook, this);
}

void luMessageBox::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case wxID_OK:
    case wxID_YES:
    case wxID_NO:
    case wxID_CANCEL:
        EndModal(event.GetId());
        return;
    default:
        event.Skip();
    }
}

void luMessageBox::OnClose(wxCloseEvent&)
{
    // EndModal is valid only while the box runs modally; shown otherwise, it is just hidden and
    // its creator still has to destroy it.
    if (IsModal())
        EndModal(m_EscapeAnswer);
    else
        Hide();
}

void luMessageBox::OnCharHook(wxKeyEvent& event)
{
    // The hook sees the key before the focused control does. Not skipping it keeps the toolkit's
    // own Escape handling out, so a Yes and No box without a Cancel button still answers
    // wxID_CANCEL.
    if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
    {
        EndModal(m_EscapeAnswer);
        return;
    }
    event.Skip();
}
