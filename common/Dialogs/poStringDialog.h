#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

// Asks for one line of text. Usually shown modally and read after
// ShowModal returned wxID_OK. Shown modeless and kept by a luDialogManager
// (the node's password question), OK and Cancel leave the answer codes of
// luMessageDialog (wxOK 4, wxCANCEL 16) in the return code and hide it.
// GUI thread.
class poStringDialog : public wxDialog
{
public:
    // message: the text in front of the field; value: its initial text,
    // all selected so that typing replaces it; password: hide what is typed.
    poStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                   const wxString& value, bool password = false);
    ~poStringDialog() override;

    wxString GetValue() const;
    wxTextCtrl* GetTextCtrl() const { return m_Text; }

private:
    void OnButton(wxCommandEvent& event);

    wxTextCtrl* m_Text = nullptr;

    wxDECLARE_EVENT_TABLE();
};
