/*
 * Lets the user pick an adjustment file or make one in an import dialog, and carries the result to
 * the wizard's string behind m_AdjustmentFile, the read-only name field and the Edit button.
 * Selecting a file and saving from the dialog both write to that string, which is how the choice
 * reaches the wizard's import. The string belongs to the caller and has to outlive the page.
 */
#include "common/Dialogs/Import/poWizardPageEditAdjust.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Import/poImportCSV.h"
#include "common/Dialogs/Import/poImportFileWizard.h"
#include "common/Dialogs/Import/poImportXML.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

poWizardPageEditAdjust::poWizardPageEditAdjust(luWizard* wizard, int id, luWizardPage* previous,
                                               const wxString& caption, const wxString& wildcard,
                                               wxString* adjustmentFile, const wxString& patchFile,
                                               const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Caption(caption), m_Wildcard(wildcard),
      m_AdjustmentFile(adjustmentFile), m_PatchFile(patchFile)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxTOP, 7);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, poID_SELECT, _("Select File")), 0, wxALL, 5);
    m_Name = new wxTextCtrl(this, poID_NAME, m_AdjustmentFile ? *m_AdjustmentFile : wxString(), wxDefaultPosition,
                            wxSize(250, 20), wxTE_READONLY);
    row->Add(m_Name, 1, wxEXPAND | wxALL, 5);
    column->Add(row, 0, wxALL, 5);
    column->AddSpacer(30);
    m_Edit = new wxButton(this, poID_EDIT, _("Edit Adjustment File"));
    // Stays off until a file has been selected or saved on this page.
    m_Edit->Disable();
    column->Add(m_Edit, 0, wxALL, 5);
    column->Add(new wxButton(this, poID_NEW, _("New Adjustment File")), 0, wxALL, 5);
    PlaceColumn(column);
    m_Name->SelectAll();

    Bind(wxEVT_BUTTON, &poWizardPageEditAdjust::OnSelectFile, this, poID_SELECT);
    Bind(wxEVT_BUTTON, &poWizardPageEditAdjust::OnEditFile, this, poID_EDIT);
    Bind(wxEVT_BUTTON, &poWizardPageEditAdjust::OnNewFile, this, poID_NEW);
}

void poWizardPageEditAdjust::OnSelectFile(wxCommandEvent&)
{
    const wxString chosen = luPrompt::Get().SelectFile(this, m_Caption, poImportDialog::GetStartFolder(m_PatchFile),
                                                       wxString(), m_Wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty answer leaves the earlier choice as it was.
    if (chosen.empty())
        return;
    *m_AdjustmentFile = chosen;
    m_Name->SetValue(chosen);
    m_Edit->Enable();
}

void poWizardPageEditAdjust::EditOrCreate(bool edit)
{
    // An empty name is what makes SaveAdjustmentFile ask for one later. With edit the settings go
    // back into the same file, unless the dialog refused that file on reading and forgot its name.
    const wxString adjustment = edit ? *m_AdjustmentFile : wxString();
    wxString saved;
    if (poImportFileWizard::IsXmlFile(m_PatchFile))
    {
        poImportXML dialog(this, m_PatchFile, adjustment);
        // Leaving without Ok returns before anything is saved, so the wizard's file name stays as
        // it was.
        if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
            return;
        // The taught settings live in the dialog object, so they are saved before it goes out of
        // scope.
        saved = dialog.SaveAdjustmentFile();
    }
    else
    {
        // Any ending but .xml lands here, an empty patch name included.
        poImportCSV dialog(this, m_PatchFile, adjustment);
        if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
            return;
        saved = dialog.SaveAdjustmentFile();
    }
    *m_AdjustmentFile = saved;
    m_Name->SetValue(saved);
    if (!saved.empty())
        m_Edit->Enable();
}

void poWizardPageEditAdjust::OnEditFile(wxCommandEvent&)
{
    EditOrCreate(true);
}

void poWizardPageEditAdjust::OnNewFile(wxCommandEvent&)
{
    EditOrCreate(false);
}
