#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

// Asks for one line of text and one of a list of options. Read after
// ShowModal returned wxID_OK; GetSelection is -1 when no option was
// chosen. Modeless, OK and Cancel leave 4 (wxOK) or 16 (wxCANCEL) in the
// return code like poStringDialog. GUI thread.
class poStringAndOptionsDialog : public wxDialog
{
public:
    poStringAndOptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                             const wxArrayString& options, const wxString& optionLabel,
                             const wxString& value);
    ~poStringAndOptionsDialog() override;

    wxString GetValue() const;
    // The index of the chosen option, -1 while none is chosen.
    int GetSelection() const;

    wxTextCtrl* GetTextCtrl() const { return m_Text; }
    wxChoice* GetChoice() const { return m_Choice; }

private:
    void OnButton(wxCommandEvent& event);

    wxTextCtrl* m_Text = nullptr;
    wxChoice* m_Choice = nullptr;

    wxDECLARE_EVENT_TABLE();
};
