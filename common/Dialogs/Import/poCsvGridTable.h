#pragma once

#include <wx/arrstr.h>
#include <wx/grid.h>

class poCsvTable;

// Shows a CSV table in the import dialog's grid without copying its cells;
// the column headings are set by the dialog. Read-only.
class poCsvGridTable : public wxGridTableBase
{
public:
    explicit poCsvGridTable(const poCsvTable& table);

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override;
    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;

private:
    const poCsvTable& m_Table;
    wxArrayString m_Labels;
};
