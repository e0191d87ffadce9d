#pragma once

#include "common/ImportFile/poCsvTable.h"
#include "common/Dialogs/Import/poImportDialog.h"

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
class poImportCSV : public poImportDialog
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

    const poCsvTable& GetTable() const { return m_Table; }
    wxGrid* GetGrid() const { return m_Grid; }
    wxChoice* GetSeparatorChoice() const { return m_SeparatorChoice; }
    wxSpinCtrl* GetSkipFirst() const { return m_SkipFirst; }
    wxSpinCtrl* GetSkipLast() const { return m_SkipLast; }

private:
    void OnSeparatorChanged(wxCommandEvent& event);
    void LearnField(poAdjustmentFile::Field field) override { Learn(field); }
    void ResetFields() override { ResetColumns(); }
    void StoreControls() override;
    void OnSkipRowsChanged(wxSpinEvent& event);
    void OnSkipRowsEnter(wxCommandEvent& event);
    void ColourRows(int first, int count, const wxColour& colour);

    poCsvTable m_Table;
    wxGrid* m_Grid = nullptr;
    wxChoice* m_SeparatorChoice = nullptr;
    wxSpinCtrl* m_SkipFirst = nullptr;
    wxSpinCtrl* m_SkipLast = nullptr;

    wxDECLARE_EVENT_TABLE();
};
