#pragma once

#include <wx/dialog.h>

// The modal message box of the real prompt: an image for the kind of
// message, the text whole whatever its length (wrapped and, longer than
// the screen, scrolled; see luMessageText) and labelled buttons that stay
// in view, in a window that fits the screen and stands centred on its
// parent. ShowModal returns wxID_OK, wxID_YES, wxID_NO or wxID_CANCEL;
// closing it or Escape answers Cancel, or Ok when Ok is its only way out.
// GUI thread.
class luMessageBox : public wxDialog
{
public:
    // style: wxOK, wxCANCEL, wxYES_NO and their defaults (wxNO_DEFAULT,
    // wxCANCEL_DEFAULT, wxOK_DEFAULT), an icon flag (wxICON_ERROR,
    // wxICON_WARNING, wxICON_QUESTION, wxICON_INFORMATION); without a
    // button flag the box has Ok. Empty labels keep the standard ones.
    luMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                 const wxString& yes = wxString(), const wxString& no = wxString(),
                 const wxString& cancel = wxString());

    // The widest the text is made where the screen has room for more, so
    // that its lines stay readable.
    static constexpr int ReadableWidth = 560;

private:
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    int m_EscapeAnswer = wxID_CANCEL;
};
