/*
 * Feeds the grid from a CSV table it only refers to, so that table must outlive this object; the
 * headings alone are stored here.
 */
#include "common/Dialogs/Import/poCsvGridTable.h"

#include "common/ImportFile/poCsvTable.h"

poCsvGridTable::poCsvGridTable(const poCsvTable& table) : m_Table(table)
{
}

int poCsvGridTable::GetNumberRows()
{
    return static_cast<int>(m_Table.GetRowCount());
}

int poCsvGridTable::GetNumberCols()
{
    return static_cast<int>(m_Table.GetColumnCount());
}

wxString poCsvGridTable::GetValue(int row, int col)
{
    return m_Table.GetCell(row, col);
}

bool poCsvGridTable::IsEmptyCell(int row, int col)
{
    return m_Table.GetCell(row, col).empty();
}

wxString poCsvGridTable::GetColLabelValue(int col)
{
    // A column without a stored heading falls back to its default name.
    if (col >= 0 && static_cast<size_t>(col) < m_Labels.GetCount())
        return m_Labels[static_cast<size_t>(col)];
    return poCsvTable::GetColumnName(col);
}

void poCsvGridTable::SetColLabelValue(int col, const wxString& label)
{
    if (col < 0)
        return;
    // Growing the list leaves empty headings in the columns skipped, and those count as stored.
    if (static_cast<size_t>(col) >= m_Labels.GetCount())
        m_Labels.SetCount(static_cast<size_t>(col) + 1);
    m_Labels[static_cast<size_t>(col)] = label;
}
