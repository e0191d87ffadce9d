#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

// A CSV patch list read into rows of cells, with no window: the import
// dialog shows it, the import run reads it. Every CR and every LF ends a
// row, so a CR LF line end leaves an empty row after its line, and the
// table always ends with the row opened by the last line end; the skip
// counts stored in adjustment files count rows this way. A quote is an
// ordinary character, except in a cell quoted whole within its line as
// spreadsheets write one: it starts with a quote, every quote inside is
// doubled, and its closing quote, on the same line, is followed by the
// separator or the line end. Such a cell loses its outer quotes, "" inside
// stands for one quote, and separators inside belong to it. Any other
// quote (a cell "Spot" left, an inch mark, a quote whose partner is on a
// later line) stays in its cell, and the cell ends at the next separator
// or line end, so a stray quote never swallows or shifts rows. With the
// quote itself as separator nothing is quoted. Blanks around a cell are
// kept.
//
// The text is UTF-8 (a byte-order mark skipped) when the whole file is
// valid UTF-8, else Windows-1252. A file that is too large or holds NUL
// bytes, and a table past the row, column or cell limits, is refused: the
// table is then one empty row and GetError names the reason.
class poCsvTable
{
public:
    static constexpr size_t MaxFileSize = 64u * 1024u * 1024u;
    static constexpr size_t MaxRows = 100000;
    static constexpr size_t MaxColumns = 1000;
    // Bounds the memory a file of short cells can take (a million empty
    // cells fit in a few megabytes of file).
    static constexpr size_t MaxCells = 2000000;

    poCsvTable();

    // False when the file cannot be opened or is refused.
    bool ReadFile(const wxString& path, unsigned char separator);
    // The same for bytes in memory.
    bool ReadBytes(const char* data, size_t size, unsigned char separator);

    // At least one row; the width of the widest row, at least one.
    size_t GetRowCount() const { return m_Rows.size(); }
    size_t GetColumnCount() const { return m_ColumnCount; }
    // Empty for a cell beyond its row or beyond the table, or for a
    // negative index.
    const wxString& GetCell(long row, long column) const;
    // Why the last read was refused; empty after a good read.
    const wxString& GetError() const { return m_Error; }

    // The name of a zero-based column: A .. Z, AA .. ZZ, AAA ...; empty for
    // a negative index.
    static wxString GetColumnName(long index);
    // True when the bytes are well-formed UTF-8 (no overlong forms, no
    // surrogates, nothing past U+10FFFF).
    static bool IsUtf8(const char* data, size_t size);

private:
    struct Reader;
    void Clear();
    void Refuse(const wxString& reason);

    std::vector<std::vector<wxString>> m_Rows;
    size_t m_ColumnCount = 1;
    wxString m_Error;
};
