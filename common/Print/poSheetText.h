#pragma once

#include <wx/string.h>

#include <vector>

// The print sheet's HTML kept in its parts: the head, then per table its
// opening (heading, table and header row) and the cells of its rows (each
// already escaped), and the end. Joined, the parts are the sheet's
// document; kept apart, a page can be made of the rows it shows without
// the text of the others. Plain data.
class poSheetText
{
public:
    struct Section
    {
        wxString m_Open;
        std::vector<std::vector<wxString>> m_Rows;
    };

    wxString m_Head;
    std::vector<Section> m_Sections;
    wxString m_Tail;

    // The text that closes every table.
    static const char* const kClose;

    // One row of a table: "<tr><td>", the cells separated by "</td><td>",
    // "</td></tr>\n".
    static void AppendRow(wxString& html, const std::vector<wxString>& cells);
    // The whole document.
    wxString Join() const;
    // The document with only the rows [first[s], last[s]) of section s.
    wxString Join(const std::vector<size_t>& first, const std::vector<size_t>& last) const;
};
