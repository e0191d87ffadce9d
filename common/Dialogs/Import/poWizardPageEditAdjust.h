#pragma once

#include "Library/Wizard/luWizardPage.h"

class wxButton;
class wxTextCtrl;

// The import wizard's adjustment-file page: selects an adjustment file,
// or opens the import dialog of the patch list's kind to edit the chosen
// one or to teach a new one, whose saved name becomes the wizard's. GUI
// thread.
class poWizardPageEditAdjust : public luWizardPage
{
public:
    enum
    {
        poID_NAME = 6000,
        poID_SELECT = 6001,
        poID_EDIT = 6002,
        poID_NEW = 6003,
    };

    poWizardPageEditAdjust(luWizard* wizard, int id, luWizardPage* previous, const wxString& caption,
                           const wxString& wildcard, wxString* adjustmentFile, const wxString& patchFile,
                           const wxString& title);

    // Opens the import dialog (edit: with the wizard's adjustment file;
    // new: with none) and takes the name it saves.
    void EditOrCreate(bool edit);

    wxTextCtrl* GetNameCtrl() const { return m_Name; }
    wxButton* GetEditButton() const { return m_Edit; }

private:
    void OnSelectFile(wxCommandEvent& event);
    void OnEditFile(wxCommandEvent& event);
    void OnNewFile(wxCommandEvent& event);

    wxString m_Caption;
    wxString m_Wildcard;
    wxString* m_AdjustmentFile;
    wxString m_PatchFile;
    wxTextCtrl* m_Name = nullptr;
    wxButton* m_Edit = nullptr;
};
