#include "common/Print/poSheetLayout.h"

#include <wx/dc.h>
#include <wx/html/htmlcell.h>

#include <algorithm>
#include <unordered_map>

namespace
{
// The font size HTML printing starts its parser with, before the sheet's
// sizes replace it.
constexpr int kStandardFontSize = 12;
// Rows a table keeps in the small sheet: the middle one stands for every
// row but the first and the last.
constexpr size_t kProbeRows = 3;

// The marker text of row k of table s in the small sheet.
wxString Marker(size_t s, size_t k)
{
    return wxString::Format("R%zuQ%zu", s, k);
}

// The line tops of the small sheet's marker words, by their text.
void FindMarkers(const wxHtmlCell* cell, const wxHtmlCell* root, std::unordered_map<std::string, wxRect>& found)
{
    for (; cell; cell = cell->GetNext())
    {
        if (cell->IsTerminalCell())
        {
            const wxString text = cell->ConvertToText(nullptr);
            if (text.StartsWith("R"))
            {
                const wxPoint at = cell->GetAbsPos(const_cast<wxHtmlCell*>(root));
                found[std::string(text.Strip(wxString::both).utf8_str())] =
                    wxRect(at.x, at.y, cell->GetWidth(), cell->GetHeight());
            }
        }
        else
            FindMarkers(cell->GetFirstChild(), root, found);
    }
}
} // namespace

poSheetLayout::poSheetLayout(const poSheetText& sheet, wxDC* dc, double pixelScale, double fontScale,
                             const int* fontSizes, int width, int height)
    : m_Sheet(sheet), m_DC(dc), m_Width(width), m_Height(height)
{
    // As HTML printing sets up its parser: its standard fonts, then the
    // sheet's sizes in the default faces.
    m_Parser.SetFS(&m_FS);
    m_Parser.SetDC(dc, pixelScale, fontScale);
    m_Parser.SetStandardFonts(kStandardFontSize);
    m_Parser.SetFonts(wxString(), wxString(), fontSizes);
    if (!dc || width <= 0 || height <= 0)
        return;
    m_Uniform = ColumnsFit(sheet) && MeasureProbe(sheet);
    if (m_Uniform)
        CountPages();
}

poSheetLayout::~poSheetLayout() = default;

wxHtmlContainerCell* poSheetLayout::LayOut(const wxString& html)
{
    wxHtmlContainerCell* cells = static_cast<wxHtmlContainerCell*>(m_Parser.Parse(html));
    cells->SetIndent(0, wxHTML_INDENT_ALL, wxHTML_UNITS_PIXELS);
    cells->Layout(m_Width);
    return cells;
}

bool poSheetLayout::ColumnsFit(const poSheetText& sheet)
{
    // The font of the rows' text.
    m_Parser.InitParser(wxString());
    const wxFont font = *m_Parser.CreateCurrentFont();
    delete m_Parser.GetProduct();
    m_Parser.DoneParser();

    const wxFont previous = m_DC->GetFont();
    m_DC->SetFont(font);
    wxCoord lineHeight = 0, advance = 0;
    m_DC->GetTextExtent("W", &advance, &lineHeight);
    const wxCoord wide = std::max<wxCoord>(advance, 1);
    // Each character's advance, measured once; a character whose line is
    // not the font's own is drawn in a stand-in font.
    std::unordered_map<wxUniChar::value_type, wxCoord> advances;
    bool sameLines = true;
    auto advanceOf = [&](wxUniChar::value_type c)
    {
        auto at = advances.find(c);
        if (at != advances.end())
            return at->second;
        wxCoord w = 0, h = 0;
        m_DC->GetTextExtent(wxString(wxUniChar(c)), &w, &h);
        if (h != lineHeight)
            sameLines = false;
        return advances[c] = w;
    };

    bool fits = true;
    for (const poSheetText::Section& section : sheet.m_Sections)
    {
        // The widest each column may be: the sum of its characters'
        // advances, with a unit each for rounding.
        std::vector<long> widest;
        for (const std::vector<wxString>& row : section.m_Rows)
        {
            if (widest.size() < row.size())
                widest.resize(row.size(), 0);
            for (size_t i = 0; i < row.size(); ++i)
            {
                long width = 0;
                for (const wxUniChar c : row[i])
                    width += advanceOf(c.GetValue()) + 1;
                widest[i] = std::max(widest[i], width);
            }
        }
        if (!sameLines)
            break;
        // A table of one row of unbreakable words at least that wide.
        std::vector<wxString> bound;
        for (const long width : widest)
            bound.push_back(width ? wxString('W', static_cast<size_t>(width / wide + 2)) : wxString());
        wxString html = section.m_Open;
        poSheetText::AppendRow(html, bound);
        // Without the rule that ends it, as wide as the page whatever the
        // table.
        html << "</table></p>\n";
        std::unique_ptr<wxHtmlContainerCell> cells(LayOut(html));
        if (cells->GetMaxTotalWidth() > m_Width - static_cast<int>(bound.size()) || cells->GetWidth() > m_Width)
        {
            fits = false;
            break;
        }
    }
    m_DC->SetFont(previous);
    return fits && sameLines;
}

bool poSheetLayout::MeasureProbe(const poSheetText& sheet)
{
    poSheetText probe;
    probe.m_Head = sheet.m_Head;
    probe.m_Tail = sheet.m_Tail;
    for (size_t s = 0; s < sheet.m_Sections.size(); ++s)
    {
        const poSheetText::Section& section = sheet.m_Sections[s];
        poSheetText::Section small;
        small.m_Open = section.m_Open;
        size_t columns = 1;
        for (const std::vector<wxString>& row : section.m_Rows)
            columns = std::max(columns, row.size());
        const size_t rows = std::min(section.m_Rows.size(), kProbeRows);
        for (size_t k = 0; k < rows; ++k)
        {
            std::vector<wxString> cells(columns);
            cells[0] = Marker(s, k);
            small.m_Rows.push_back(cells);
        }
        probe.m_Sections.push_back(small);
        Table table;
        table.m_Rows = section.m_Rows.size();
        table.m_Extra = table.m_Rows > kProbeRows ? table.m_Rows - kProbeRows : 0;
        m_Tables.push_back(table);
    }
    m_Probe.reset(LayOut(probe.Join()));

    std::unordered_map<std::string, wxRect> markers;
    FindMarkers(m_Probe->GetFirstChild(), m_Probe.get(), markers);
    for (size_t s = 0; s < m_Tables.size(); ++s)
    {
        Table& table = m_Tables[s];
        const size_t rows = std::min(table.m_Rows, kProbeRows);
        std::vector<wxRect> lines;
        for (size_t k = 0; k < rows; ++k)
        {
            auto at = markers.find(std::string(Marker(s, k).utf8_str()));
            if (at == markers.end())
                return false;
            lines.push_back(at->second);
        }
        if (lines.empty())
            continue;
        table.m_FirstTop = lines[0].y;
        table.m_LineHeight = lines[0].height;
        if (lines.size() >= 2)
            table.m_Pitch = lines[1].y - lines[0].y;
        for (size_t k = 1; k < lines.size(); ++k)
        {
            if (lines[k].y - lines[k - 1].y != table.m_Pitch || lines[k].height != table.m_LineHeight)
                return false;
        }
        if (table.m_Rows >= 2 && table.m_Pitch < table.m_LineHeight)
            return false;
    }
    return true;
}

int poSheetLayout::GetTotalHeight() const
{
    if (!m_Probe)
        return 0;
    int total = m_Probe->GetHeight();
    for (const Table& table : m_Tables)
        total += static_cast<int>(table.m_Extra) * table.m_Pitch;
    return total;
}

int poSheetLayout::RowTop(size_t s, size_t j) const
{
    int shift = 0;
    for (size_t t = 0; t < s; ++t)
        shift += static_cast<int>(m_Tables[t].m_Extra) * m_Tables[t].m_Pitch;
    return m_Tables[s].m_FirstTop + static_cast<int>(j) * m_Tables[s].m_Pitch + shift;
}

bool poSheetLayout::AdjustPagebreak(int* pagebreak) const
{
    // The whole sheet is the small one with, in each table, copies of its
    // middle row's period (from the end of the first row's line to the end
    // of the second's) after that period.
    const int at = *pagebreak;
    int shift = 0;
    int probe = at - shift;
    for (const Table& table : m_Tables)
    {
        if (!table.m_Extra)
            continue;
        const int periodStart = table.m_FirstTop + table.m_LineHeight;
        const int inserted = periodStart + table.m_Pitch + shift;
        const int length = static_cast<int>(table.m_Extra) * table.m_Pitch;
        if (at < inserted)
        {
            probe = at - shift;
            break;
        }
        if (at < inserted + length)
        {
            probe = periodStart + (at - inserted) % table.m_Pitch;
            break;
        }
        shift += length;
        probe = at - shift;
    }
    int moved = probe;
    if (!m_Probe->AdjustPagebreak(&moved, m_Height))
        return false;
    *pagebreak = at + (moved - probe);
    return true;
}

void poSheetLayout::CountPages()
{
    // As HTML printing counts the pages of a whole sheet: a page ends at
    // the page height, moved up by the cells it would cut, until a page
    // ends at or past the sheet's end.
    const int total = GetTotalHeight();
    m_Breaks.clear();
    for (int pos = 0;;)
    {
        m_Breaks.push_back(pos);
        if (pos != 0 && pos >= total)
            break;
        int next = pos + m_Height;
        if (AdjustPagebreak(&next) && next <= pos)
            break;
        pos = next;
    }
}

wxString poSheetLayout::PageDocument(int from, int to, int* start) const
{
    std::vector<size_t> first, last;
    int removedAbove = 0;
    for (size_t s = 0; s < m_Tables.size(); ++s)
    {
        const Table& table = m_Tables[s];
        if (table.m_Rows <= kProbeRows || table.m_Pitch <= 0)
        {
            first.push_back(0);
            last.push_back(table.m_Rows);
            continue;
        }
        // The rows whose line reaches into the page, and one more each way.
        const int top = RowTop(s, 0);
        const long below = (static_cast<long>(from) - top - table.m_LineHeight) / table.m_Pitch;
        const long above = (static_cast<long>(to) - top) / table.m_Pitch + 2;
        const size_t a = static_cast<size_t>(std::clamp<long>(below, 0, static_cast<long>(table.m_Rows)));
        const size_t b = static_cast<size_t>(std::clamp<long>(above, static_cast<long>(a), static_cast<long>(table.m_Rows)));
        if (a == b)
        {
            // No row on the page: the whole table is above or below it.
            const bool isAbove = RowTop(s, table.m_Rows - 1) < from;
            first.push_back(isAbove ? table.m_Rows : 0);
            last.push_back(isAbove ? table.m_Rows : 0);
        }
        else
        {
            first.push_back(a);
            last.push_back(b);
        }
        removedAbove += static_cast<int>(first.back()) * table.m_Pitch;
    }
    *start = from - removedAbove;
    return m_Sheet.Join(first, last);
}
