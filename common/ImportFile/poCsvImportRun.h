#pragma once

#include "common/ImportFile/poImportRun.h"

class poCsvTable;

// The import run of a CSV patch list: one record per row between the
// skipped rows, its texts gathered from the columns the adjustment
// settings assign to each field. A type the library knows by the row's own
// manufacturer, type and mode texts needs no pick. Universe and address
// come from their columns; one column holding both ("2.17", "2-17" or an
// absolute channel such as 513) is split. Columns beyond a row read as
// empty cells.
class poCsvImportRun : public poImportRun
{
public:
    poCsvImportRun(const poCsvTable& table, poAdjustmentFile& settings, luPool* pool,
                   poFixtureLibrary* library, const luObjectWithPropertiesPool* universes);

    // The cells of the field's columns in the row, in list order, joined
    // with a blank where text came before.
    wxString JoinedText(long row, poAdjustmentFile::Field field) const;
    // The cell of the field's first column; empty without one.
    wxString FirstCell(long row, poAdjustmentFile::Field field) const;
    // The address part of a text: after its last "." or else its last "-",
    // from the first digit on, trimmed ("1.001" gives "001", "Ch 5" "5").
    static wxString GetAddressText(const wxString& text);
    // The record of a row.
    poImportRecord ReadRow(long row) const;

protected:
    void CollectRecords() override;
    wxString GetNoUniverseReason() const override;

private:
    // True when every cell of the row is empty (a blank line).
    bool IsBlankRow(long row) const;

    const poCsvTable& m_Table;
};
