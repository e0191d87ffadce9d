#pragma once

#include "common/Print/poSheetText.h"

#include <wx/filesys.h>
#include <wx/html/winpars.h>

#include <memory>
#include <vector>

class wxDC;
class wxHtmlContainerCell;

// Where the pages of a print sheet break, found without laying the whole
// sheet out. Every row of the sheet's tables is one line of the same font,
// so a table is as high as its header and its rows at one fixed pitch: a
// sheet of a few rows per table is laid out once (as HTML printing lays
// out the whole sheet, on the same device and scales) and stretched by
// arithmetic to the real row counts. The page breaks are those HTML
// printing finds in the whole sheet (a page ends at the page height,
// moved up to the top of a line it would cut). A page is drawn from the
// sheet with only the rows it shows.
//
// A row is one line only when no column has to wrap: the widest text a
// column may hold is bounded by the advances of its characters (measured
// once per character) and a table of those widths is laid out; when it
// does not fit the page width, or a character has a line height of its own
// (another font standing in), the sheet is not uniform and must be laid out
// whole. GUI thread (text measuring).
class poSheetLayout
{
public:
    // Laid out on the device at those scales, in the seven font sizes, on
    // pages of that width and height (device units).
    poSheetLayout(const poSheetText& sheet, wxDC* dc, double pixelScale, double fontScale, const int* fontSizes,
                  int width, int height);
    ~poSheetLayout();
    poSheetLayout(const poSheetLayout&) = delete;
    poSheetLayout& operator=(const poSheetLayout&) = delete;

    // Every row is one line: the breaks below hold.
    bool IsUniform() const { return m_Uniform; }
    // 0, then where each page ends (the last at or past the sheet's end).
    const std::vector<int>& GetPageBreaks() const { return m_Breaks; }
    int GetTotalHeight() const;
    // The document of the page from one break to the next: the sheet with
    // the rows that page shows (and a row on either side); start is where
    // the page's part begins in it.
    wxString PageDocument(int from, int to, int* start) const;

private:
    struct Table
    {
        size_t m_Rows = 0;
        // The first row's line top in the small sheet, the line height and
        // the rows' pitch.
        int m_FirstTop = 0;
        int m_LineHeight = 0;
        int m_Pitch = 0;
        // Rows the small sheet leaves out (the real count less three).
        size_t m_Extra = 0;
    };

    wxHtmlContainerCell* LayOut(const wxString& html);
    bool ColumnsFit(const poSheetText& sheet);
    bool MeasureProbe(const poSheetText& sheet);
    void CountPages();
    // Moves a page end as the small sheet's cells move it; false when no
    // cell moved it.
    bool AdjustPagebreak(int* pagebreak) const;
    // The line top of row j of table s in the whole sheet.
    int RowTop(size_t s, size_t j) const;

    const poSheetText& m_Sheet;
    wxDC* m_DC;
    int m_Width;
    int m_Height;
    wxFileSystem m_FS;
    wxHtmlWinParser m_Parser;
    std::unique_ptr<wxHtmlContainerCell> m_Probe;
    std::vector<Table> m_Tables;
    bool m_Uniform = false;
    std::vector<int> m_Breaks;
};
