#pragma once

#include "Library/Wizard/luWizardPage.h"

class wxCommandEvent;
class wxTextCtrl;

// A page with a "Select File" button and a read-only field showing the
// chosen file's full path. A cancelled file dialog changes nothing.
class luWizardPageFileSelect : public luWizardPage
{
public:
    // The wildcard is a file-dialog filter, such as "BMP File(*.bmp)|*.bmp".
    luWizardPageFileSelect(luWizard* wizard, int id, luWizardPage* previous, const wxString& label,
                           const wxString& wildcard, wxString* path, const wxString& title);

    wxTextCtrl* GetTextCtrl() const { return m_Text; }

    static constexpr int TextId = 6000;
    static constexpr int ButtonId = 6001;

protected:
    void OnSelectFile(wxCommandEvent& event);

    wxString m_Label;
    wxString m_Wildcard;
    wxString* m_Path;
    wxTextCtrl* m_Text = nullptr;
};
