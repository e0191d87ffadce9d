/*
 * Turns the rows of a CSV table into import records, using the columns that the adjustment
 * settings give each field. CollectRecords walks the rows between the skipped ones, has ReadRow
 * build each record, and drops those without a manufacturer. A fixture key is listed only when the
 * lookup by names fails, while the universe is listed for each record kept. The table and the
 * settings are read through references, so both must outlive the run.
 */
#include "common/ImportFile/poCsvImportRun.h"

#include "common/ImportFile/poCsvTable.h"

#include <wx/intl.h>

poCsvImportRun::poCsvImportRun(const poCsvTable& table, poAdjustmentFile& settings, luPool* pool,
                               poFixtureLibrary* library, const luObjectWithPropertiesPool* universes)
    : poImportRun(settings, pool, library, universes), m_Table(table)
{
    m_TryLibraryNames = true;
}

wxString poCsvImportRun::JoinedText(long row, poAdjustmentFile::Field field) const
{
    wxString text;
    for (int column : m_Settings.m_Columns[field])
    {
        // Tests the text so far and not the cell: an empty first cell brings no leading blank, but
        // an empty last cell leaves a trailing one.
        if (!text.empty())
            text << " ";
        text << m_Table.GetCell(row, column);
    }
    return text;
}

wxString poCsvImportRun::FirstCell(long row, poAdjustmentFile::Field field) const
{
    const std::vector<int>& columns = m_Settings.m_Columns[field];
    return columns.empty() ? wxString() : m_Table.GetCell(row, columns.front());
}

wxString poCsvImportRun::GetAddressText(const wxString& text)
{
    wxString address = text;
    const int dot = address.Find('.', true);
    const int dash = address.Find('-', true);
    // A dot wins over a dash, wherever they stand: "2-1.5" gives "5".
    if (dot != wxNOT_FOUND)
        address = address.Mid(static_cast<size_t>(dot) + 1);
    else if (dash != wxNOT_FOUND)
        address = address.Mid(static_cast<size_t>(dash) + 1);
    size_t first = 0;
    // A text without digits runs to its end here and gives an empty address.
    while (first < address.length() && (address[first] < '0' || address[first] > '9'))
        ++first;
    return address.Mid(first).Strip(wxString::both);
}

poImportRecord poCsvImportRun::ReadRow(long row) const
{
    poImportRecord record;
    record.m_Id = FirstCell(row, poAdjustmentFile::FieldId);
    record.m_Manufacturer = JoinedText(row, poAdjustmentFile::FieldManufacturer);
    record.m_Type = JoinedText(row, poAdjustmentFile::FieldType);
    record.m_Mode = JoinedText(row, poAdjustmentFile::FieldMode);
    record.m_Name = FirstCell(row, poAdjustmentFile::FieldName);
    record.m_Location = JoinedText(row, poAdjustmentFile::FieldLocation).Strip(wxString::both);
    record.m_Info = JoinedText(row, poAdjustmentFile::FieldInfo).Strip(wxString::both);
    record.m_Key = MakeFixtureKey(record.m_Manufacturer, record.m_Type, record.m_Mode);

    const std::vector<int>& universes = m_Settings.m_Columns[poAdjustmentFile::FieldUniverse];
    const std::vector<int>& addresses = m_Settings.m_Columns[poAdjustmentFile::FieldAddress];
    // Unless both fields have a column, the record keeps an empty universe and address.
    if (universes.empty() || addresses.empty())
        return record;
    // Only the first column of each field is compared; when they are the same, further columns of
    // the two fields are not used.
    if (universes.front() == addresses.front())
    {
        // One column holds both; the same split serves the list of
        // universes and the patch of the row.
        wxString address;
        SplitUniverseAndAddress(m_Table.GetCell(row, universes.front()).Strip(wxString::both),
                                &record.m_Universe, &address);
        record.m_Address = GetAddressText(address);
        return record;
    }
    record.m_Universe = JoinedText(row, poAdjustmentFile::FieldUniverse);
    record.m_Address = GetAddressText(JoinedText(row, poAdjustmentFile::FieldAddress));
    return record;
}

void poCsvImportRun::CollectRecords()
{
    const long rows = static_cast<long>(m_Table.GetRowCount());
    // Signed on purpose: skipping more rows than the table has makes this negative, and the loop
    // does not run. With 5 rows and one skipped at each end, rows 1 to 3 are read. Blank rows
    // count as skipped rows too, including the empty one that a final line end opens in the table.
    const long end = rows - m_Settings.m_SkipLast;
    m_Records.reserve(static_cast<size_t>(std::max(0L, end - m_Settings.m_SkipFirst)));
    const bool manufacturerLearned = !m_Settings.m_Columns[poAdjustmentFile::FieldManufacturer].empty();
    for (long row = m_Settings.m_SkipFirst; row < end; ++row)
    {
        if (IsBlankRow(row))
            continue;
        // Counts rows that are dropped below, but not blank ones.
        ++m_RowsRead;
        poImportRecord record = ReadRow(row);
        // Row numbers in records and drop notes start at 1, table rows at 0.
        record.m_Row = static_cast<size_t>(row) + 1;
        // Without a manufacturer a row names no fixture.
        if (record.m_Manufacturer.empty())
        {
            NoteDropped(manufacturerLearned ? wxString(_("the manufacturer cell is empty"))
                                            : wxString(_("no manufacturer column is learned")),
                        record.m_Row);
            continue;
        }
        if (!LookUpByNames(record))
            ListFixtureKey(record.m_Key);
        // Must come before the record is moved into the list, which may leave its texts empty.
        ListUniverse(record.m_Universe);
        m_Records.push_back(std::move(record));
    }
}

bool poCsvImportRun::IsBlankRow(long row) const
{
    // This is the width of the widest row; shorter rows give empty cells beyond their end. A cell
    // that holds only spaces is not empty, so its row is not blank.
    const long columns = static_cast<long>(m_Table.GetColumnCount());
    for (long column = 0; column < columns; ++column)
    {
        if (!m_Table.GetCell(row, column).empty())
            return false;
    }
    return true;
}

wxString poCsvImportRun::GetNoUniverseReason() const
{
    // One missing column is enough, because ReadRow then fills neither universe nor address. An
    // empty result means that the columns are not the reason.
    if (m_Settings.m_Columns[poAdjustmentFile::FieldUniverse].empty() ||
        m_Settings.m_Columns[poAdjustmentFile::FieldAddress].empty())
        return _("no universe column and address column are learned");
    return wxString();
}
