/*
 * Copies the text of the path field into the wizard's string as it changes, and stops the wizard
 * from going forward when poPatchFileCheck gives a reason against the file.
 */
#include "common/Dialogs/Import/poWizardPagePatchFile.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/ImportFile/poPatchFileCheck.h"

#include <wx/textctrl.h>
#include <wx/wizard.h>

poWizardPagePatchFile::poWizardPagePatchFile(luWizard* wizard, int id, luWizardPage* previous,
                                             const wxString& label, const wxString& wildcard, wxString* path,
                                             const wxString& title)
    : luWizardPageFileSelect(wizard, id, previous, label, wildcard, path, title)
{
    m_Text->SetEditable(true);
    Bind(wxEVT_TEXT, &poWizardPagePatchFile::OnTextChanged, this, TextId);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &poWizardPagePatchFile::OnPageChanging, this);
}

void poWizardPagePatchFile::OnTextChanged(wxCommandEvent&)
{
    wxString typed = m_Text->GetValue();
    typed.Trim(true).Trim(false);
    // Compared after trimming, so typing a space behind list.csv changes nothing and the next page
    // is not rebuilt.
    if (m_Path && *m_Path == typed)
        return;
    if (m_Path)
        *m_Path = typed;
    // The page that follows is built on the patch file's name.
    UpdateNextPage();
}

void poWizardPagePatchFile::OnPageChanging(wxWizardEvent& event)
{
    // The file is checked on the way forward only, so a bad path does not keep the user from going
    // back. An empty reason means the page may change.
    const wxString reason = event.GetPage() == this && event.GetDirection() && m_Path && !m_Path->empty()
                                ? poPatchFileCheck::Check(*m_Path)
                                : wxString();
    if (reason.empty())
    {
        event.Skip();
        return;
    }
    luPrompt::Get().ShowMessage(this, reason, "Message", wxOK | wxICON_WARNING);
    // Handled, not skipped: the wizard heeds a veto only then.
    event.Veto();
}
