/*
 * Builds the controls that a derived import dialog puts around its own list view, and carries the
 * taught settings between an adjustment file and an import run. A derived constructor has to call
 * AddLearnRows before it shows any settings, as poImportXML does, because the labels they are
 * written to are created there. A button press arrives at OnLearn or OnReset and goes on to the
 * derived class through a virtual call. An empty m_AdjustmentFile marks that there is no file to
 * write back to, and SaveAdjustmentFile then asks for a name.
 */
#include "common/Dialogs/Import/poImportDialog.h"
#include "common/Dialogs/Pickers/poImportPickDialogs.h"

#include "common/ImportFile/poImportRun.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

poImportDialog::poImportDialog(wxWindow* parent, const wxString& title, const wxString& patchFile,
                               const wxString& adjustmentFile, poAdjustmentFile::Kind kind,
                               const wxString& fieldWord, int learnFirstId, int resetId)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialogBox"),
      m_PatchFile(patchFile), m_AdjustmentFile(adjustmentFile), m_Settings(kind), m_FieldWord(fieldWord),
      m_LearnFirstId(learnFirstId), m_ResetId(resetId)
{
    // The runs this dialog starts ask the user through the pick dialogs.
    poImportPickDialogs::Install();
    // One handler serves the whole run of Learn buttons, both ends included: with nine fields and
    // a first id of 6000 it covers 6000 to 6008. The reset id has to lie outside that range, as
    // 6009 does there, so a tenth field would need the ids of that dialog moved.
    Bind(wxEVT_BUTTON, &poImportDialog::OnLearn, this, m_LearnFirstId,
         m_LearnFirstId + poAdjustmentFile::FieldCount - 1);
    Bind(wxEVT_BUTTON, &poImportDialog::OnReset, this, m_ResetId);
}

poImportDialog::~poImportDialog() = default;

wxString poImportDialog::InitialLabel(poAdjustmentFile::Field field) const
{
    return poAdjustmentFile::GetFieldName(field) + " " + m_FieldWord + ": Unknown";
}

void poImportDialog::AddLearnRows(wxSizer* column)
{
    // The field's index doubles as its button's offset from m_LearnFirstId, and OnLearn subtracts
    // it again: with a first id of 6000, button 6003 gives field 3.
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(m_Panel, m_LearnFirstId + f, "Learn"), 0, wxALL, 2);
        m_Labels[f] = new wxStaticText(m_Panel, wxID_ANY, InitialLabel(poAdjustmentFile::Field(f)));
        row->Add(m_Labels[f], 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        column->Add(row, 0, wxEXPAND | wxLEFT, 5);
    }
}

void poImportDialog::AddButtonRow(wxSizer* column, int flags, int border)
{
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(m_Panel, m_ResetId, "Reset"), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL, 5);
    column->Add(buttons, 0, flags, border);
}

poAdjustmentFile::LoadResult poImportDialog::ReadAdjustmentFile(const wxString& fileName)
{
    const poAdjustmentFile::LoadResult result = m_Settings.Load(fileName);
    if (result == poAdjustmentFile::OtherKind)
    {
        luPrompt::Get().ShowMessage(this, m_Settings.GetOtherKindMessage(), "Message", wxOK);
        m_AdjustmentFile.clear();
    }
    else if (result == poAdjustmentFile::Unreadable)
    {
        // What the user taught is in that file: it is never written over
        // with the empty settings, and an import does not run without it.
        m_AdjustmentError = m_Settings.GetLoadError();
        luPrompt::Get().ShowMessage(this, m_AdjustmentError + "\n" + _("Nothing was changed in it."), "Message",
                                    wxOK | wxICON_WARNING);
        m_AdjustmentFile.clear();
    }
    return result;
}

wxString poImportDialog::GetStartFolder(const wxString& patchFile)
{
    return luSavePath::StartFolder(patchFile, wxStandardPaths::Get().GetDocumentsDir(), wxGetHomeDir());
}

wxString poImportDialog::SaveAdjustmentFile()
{
    // Has to come before the write, since a value that only a control holds would otherwise be
    // missing from the file.
    StoreControls();
    // The name outlives this call, so a second save goes to the same file without a question. A
    // failed write keeps the name too.
    if (m_AdjustmentFile.empty())
    {
        luSavePath::Request request;
        request.m_Parent = this;
        request.m_Message = "Save Adjustment File";
        request.m_Folder = GetStartFolder(m_PatchFile);
        request.m_DefaultFile = "adjust.adj";
        request.m_Wildcard = "Poltra v4 adjustment file(*.adj)|*.adj";
        request.m_Extension = ".adj";
        m_AdjustmentFile = luSavePath::Ask(request);
    }
    if (m_AdjustmentFile.empty())
        return wxString();
    if (!m_Settings.Save(m_AdjustmentFile))
    {
        luPrompt::Get().ShowMessage(
            this, wxString::Format(_("The adjustment file \"%s\" could not be written."), m_AdjustmentFile),
            "Error", wxOK | wxICON_ERROR);
        return wxString();
    }
    return m_AdjustmentFile;
}

void poImportDialog::OnLearn(wxCommandEvent& event)
{
    const int field = event.GetId() - m_LearnFirstId;
    if (field >= 0 && field < poAdjustmentFile::FieldCount)
        LearnField(poAdjustmentFile::Field(field));
}

void poImportDialog::OnReset(wxCommandEvent&)
{
    ResetFields();
}

bool poImportDialog::RunAndReport(poImportRun& run)
{
    // A negative result is the user's cancel. The run gets the save as a callback into this
    // dialog, so the dialog has to stay alive until Run returns. The parent is passed as the
    // window because the dialog itself is not shown during an import.
    if (run.Run(GetParent(), [this] { SaveAdjustmentFile(); }) < 0)
        return false;
    const wxString report = run.GetReport();
    if (!report.empty())
        luPrompt::Get().ShowMessage(GetParent(), report, "Message", wxOK | wxICON_INFORMATION);
    return true;
}
