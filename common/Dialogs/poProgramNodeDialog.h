#pragma once

#include <wx/dialog.h>

// The question a node asks when its device differs from the show: the
// buttons "Program All", "Program", "Read" and "Dismiss" leave 240, 2, 8
// and 16 as the return code and hide the dialog; closing it counts as
// "Dismiss". Modeless, kept in the node's dialog manager. GUI thread.
class poProgramNodeDialog : public wxDialog
{
public:
    enum
    {
        kProgramAll = 240,
        kProgram = 2,
        kRead = 8,
        kDismiss = 16,
    };

    poProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& message, const wxString& title);

    const wxString& GetMessage() const { return m_Message; }
    // What a press of the button with that code does.
    void Answer(int code);

private:
    void OnClose(wxCloseEvent& event);

    wxString m_Message;
};
