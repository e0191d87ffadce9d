/*
 * Turns the sheet's parts into one HTML string: the head, each section's opening, rows and kClose,
 * then the tail.
 */
#include "common/Print/poSheetText.h"

const char* const poSheetText::kClose = "</table></p>\n\n<hr/>\n";

void poSheetText::AppendRow(wxString& html, const std::vector<wxString>& cells)
{
    // Cells go in as markup, so their text must already be escaped.
    html << "<tr><td>";
    for (size_t i = 0; i < cells.size(); ++i)
        html << (i ? "</td><td>" : "") << cells[i];
    html << "</td></tr>\n";
}

wxString poSheetText::Join() const
{
    std::vector<size_t> first(m_Sections.size(), 0), last;
    for (const Section& section : m_Sections)
        last.push_back(section.m_Rows.size());
    return Join(first, last);
}

wxString poSheetText::Join(const std::vector<size_t>& first, const std::vector<size_t>& last) const
{
    wxString html = m_Head;
    for (size_t s = 0; s < m_Sections.size(); ++s)
    {
        const Section& section = m_Sections[s];
        html << section.m_Open;
        // Rows run from first up to, not including, last, cut to the real count; a section missing
        // from either vector gets no rows but keeps its opening and close.
        const size_t end = s < last.size() ? std::min(last[s], section.m_Rows.size()) : 0;
        for (size_t row = s < first.size() ? first[s] : end; row < end; ++row)
            AppendRow(html, section.m_Rows[row]);
        html << kClose;
    }
    html << m_Tail;
    return html;
}
