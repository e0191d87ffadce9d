#pragma once

#include "Library/Wizard/luWizard.h"

// The user's way into the patch import: the patch list (CSV or XML) and
// the adjustment file that tells how to read it, then the import. GUI
// thread.
class poImportFileWizard : public luWizard
{
public:
    enum
    {
        PatchPageId = 6002,
        AdjustPageId = 6003,
    };

    explicit poImportFileWizard(wxWindow* parent);

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;
    // Imports with the chosen files, or says what is missing.
    void RunImport();

    // The endings are compared without letter case: the file dialog offers
    // FILE.CSV as readily as file.csv.
    static bool IsXmlFile(const wxString& name);
    static bool IsCsvFile(const wxString& name);

    wxString& GetPatchFile() { return m_PatchFile; }
    wxString& GetAdjustmentFile() { return m_AdjustmentFile; }

private:
    wxString m_PatchFile;
    wxString m_AdjustmentFile;
};
