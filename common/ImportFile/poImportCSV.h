#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/ImportFile/poCsvTable.h"

class wxButton;
class wxChoice;
class wxGrid;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

// Shows a CSV patch list in a read-only grid and learns which columns hold
// each of the nine fixture fields, the separator and the rows to skip; the
// settings and the aliases live in an adjustment file. Built unseen for an
// import (DoImport), or shown to teach the layout. GUI thread.
class poImportCSV : public poBaseDialog
{
public:
    enum
    {
        poID_SEPARATOR = 6000,
        poID_LEARN_FIRST = 6001, // 6001 .. 6009, one per field
        poID_RESET = 6010,
        poID_SKIP_FIRST = 6011,
        poID_SKIP_LAST = 6012,
    };

    poImportCSV(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile);
    ~poImportCSV() override;

    void LoadAdjustmentFile(const wxString& fileName);
    // Writes the settings; the file name written, or empty when the user
    // named none or the file could not be written (which is reported).
    wxString SaveAdjustmentFile();
    void LoadCsvFile(const wxString& fileName);
    // The import run. False when the patch list was refused (the reason is
    // shown) or the user cancelled a pick dialog.
    bool DoImport();

    static wxString GetColumnName(long index) { return poCsvTable::GetColumnName(index); }
    void UpdateColumnHeaders();
    void SetColumnLabel(wxStaticText* label, const std::vector<int>& columns);
    // Learns the grid's selected columns for a field.
    void Learn(poAdjustmentFile::Field field);
    void SetSkippedRows(int first, int last);
    void ResetColumns();
    void SetSeparator(int choice);

    poAdjustmentFile& GetSettings() { return m_Settings; }
    const poCsvTable& GetTable() const { return m_Table; }
    const wxString& GetAdjustmentFileName() const { return m_AdjustmentFile; }
    wxGrid* GetGrid() const { return m_Grid; }
    wxChoice* GetSeparatorChoice() const { return m_SeparatorChoice; }
    wxStaticText* GetFieldLabel(poAdjustmentFile::Field field) const { return m_Labels[field]; }
    wxSpinCtrl* GetSkipFirst() const { return m_SkipFirst; }
    wxSpinCtrl* GetSkipLast() const { return m_SkipLast; }

private:
    void OnSeparatorChanged(wxCommandEvent& event);
    void OnLearn(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnSkipRowsChanged(wxSpinEvent& event);
    void OnSkipRowsEnter(wxCommandEvent& event);
    void ColourRows(int first, int count, const wxColour& colour);
    static wxString InitialLabel(poAdjustmentFile::Field field);

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
    poAdjustmentFile m_Settings;
    poCsvTable m_Table;
    wxGrid* m_Grid = nullptr;
    wxChoice* m_SeparatorChoice = nullptr;
    wxSpinCtrl* m_SkipFirst = nullptr;
    wxSpinCtrl* m_SkipLast = nullptr;
    wxStaticText* m_Labels[poAdjustmentFile::FieldCount] = {};

    wxDECLARE_EVENT_TABLE();
};
