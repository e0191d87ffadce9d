#pragma once

#include <wx/dialog.h>

// The question a node asks when what it read back from its device differs
// from the show: program the device, read it into the show, leave the
// difference, or program this node and every node that differs in the next
// five seconds. Modeless: the node hands it to its dialog manager, and the
// buttons only store the answer (GetResult) and hide the dialog, which the
// node takes back on its next tick, acts on and destroys. Closing the
// dialog any other way counts as "Dismiss". GUI thread.
class poProgramNodeDialog : public wxDialog
{
public:
    // The answers, by the stock ids of the buttons that give them.
    enum
    {
        kDismiss = 16,    // wxID_CANCEL
        kProgram = 2,     // wxID_YES
        kRead = 8,        // wxID_NO
        kProgramAll = 240 // wxID_YESTOALL
    };

    poProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message);

    int GetResult() const { return m_Result; }
    // The answer a button with that id gives; -1 for any other id.
    static int AnswerOfButton(int id);

private:
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    int m_Result = kDismiss;

    wxDECLARE_EVENT_TABLE();
};
