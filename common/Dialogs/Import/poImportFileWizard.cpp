/*
 * Chains the two pages of the patch import and starts the import that fits the patch file's
 * ending. The pages write their choices straight into m_PatchFile and m_AdjustmentFile through the
 * pointers CreatePage hands out, and RunImport reads them from there.
 */
#include "common/Dialogs/Import/poImportFileWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Import/poImportCSV.h"
#include "common/Dialogs/Import/poImportXML.h"
#include "common/Dialogs/Import/poWizardPageEditAdjust.h"
#include "common/Dialogs/Import/poWizardPagePatchFile.h"

#include <wx/bitmap.h>

poImportFileWizard::poImportFileWizard(wxWindow* parent)
    : luWizard(parent, _("Import Patch File"), wxBitmap(GetWizardXpm()))
{
    SetPageSize(wxSize(400, -1));
}

luWizardPage* poImportFileWizard::CreatePage(int afterId, luWizardPage* previous)
{
    // afterId names the page already there, so a case builds its successor, and null ends the
    // chain after the adjustment page.
    switch (afterId)
    {
    case StartId:
        return new poWizardPagePatchFile(this, PatchPageId, previous, _("Select Patch File"),
                                         "patch file(*.csv;*.xml)|*.csv;*.xml", &m_PatchFile, wxString());
    case PatchPageId:
        // This page keeps its own copy of the patch file's name, so it has to be built again when
        // the name changes; poWizardPagePatchFile asks for that through UpdateNextPage.
        return new poWizardPageEditAdjust(this, AdjustPageId, previous, _("Select Adjustment File"),
                                          "Poltra v4 adjustment file(*.adj)|*.adj", &m_AdjustmentFile,
                                          m_PatchFile, wxString());
    default:
        return nullptr;
    }
}

bool poImportFileWizard::IsXmlFile(const wxString& name)
{
    return name.Lower().EndsWith(".xml");
}

bool poImportFileWizard::IsCsvFile(const wxString& name)
{
    return name.Lower().EndsWith(".csv");
}

void poImportFileWizard::RunImport()
{
    // Tested first, so with both names missing the user hears about the adjustment file.
    if (m_AdjustmentFile.empty())
    {
        luPrompt::Get().ShowMessage(this, "No adjustment file selected.", "Message", wxOK);
        return;
    }
    if (IsXmlFile(m_PatchFile))
    {
        poImportXML dialog(this, m_PatchFile, m_AdjustmentFile);
        dialog.DoImport();
    }
    else if (IsCsvFile(m_PatchFile))
    {
        poImportCSV dialog(this, m_PatchFile, m_AdjustmentFile);
        dialog.DoImport();
    }
    else
        luPrompt::Get().ShowMessage(this, "No valid Patch file selected.", "Message", wxOK);
}
