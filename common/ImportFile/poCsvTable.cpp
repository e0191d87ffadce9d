#include "common/ImportFile/poCsvTable.h"

#include "Library/Text/luWindows1252.h"
#include "common/PoltraObjects/Universe/poUniverseEnumeration.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const wxString kEmpty;

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
} // namespace

// Splits the bytes into rows of decoded cells in one pass, line by line.
// Where each quoted cell closes is found from the runs of quotes, worked
// out once, so that a line of quotes that never close costs no more than
// any other.
struct poCsvTable::Reader
{
    const char* m_Data = nullptr;
    size_t m_Size = 0;
    unsigned char m_Separator = ',';
    bool m_Utf8 = true;
    std::vector<std::vector<wxString>> m_Rows;
    std::vector<wxString> m_Row;
    size_t m_Cells = 0;
    size_t m_Columns = 1;
    wxString m_Error;

    // The maximal runs of quote characters: where each starts, where it
    // ends (one past), and the first run from it on whose length is odd.
    std::vector<size_t> m_RunStart;
    std::vector<size_t> m_RunEnd;
    std::vector<size_t> m_NextOddRun;
    // The run at or after the cell being read; cells are read in order.
    size_t m_Run = 0;

    void FindQuoteRuns()
    {
        for (size_t i = 0; i < m_Size; ++i)
        {
            if (m_Data[i] != '"')
                continue;
            size_t end = i;
            while (end < m_Size && m_Data[end] == '"')
                ++end;
            m_RunStart.push_back(i);
            m_RunEnd.push_back(end);
            i = end - 1;
        }
        const size_t runs = m_RunStart.size();
        m_NextOddRun.assign(runs + 1, runs);
        for (size_t r = runs; r-- > 0;)
            m_NextOddRun[r] = (m_RunEnd[r] - m_RunStart[r]) % 2 ? r : m_NextOddRun[r + 1];
    }

    size_t FindLineEnd(size_t from) const
    {
        while (from < m_Size && !IsLineEnd(m_Data[from]))
            ++from;
        return from;
    }

    // For a cell that starts with a quote at start, in the line that ends
    // at lineEnd: the position of its closing quote when the cell is
    // quoted whole as spreadsheets write it (inside, every quote doubled;
    // the closing quote on the same line, followed by the separator or the
    // line end); else npos, and the quote is an ordinary character.
    size_t ClosingQuote(size_t start, size_t lineEnd)
    {
        const size_t runs = m_RunStart.size();
        while (m_Run < runs && m_RunStart[m_Run] < start)
            ++m_Run;
        if (m_Run == runs || m_RunStart[m_Run] != start)
            return std::string::npos;
        // The opening quote taken, an odd rest of its own run ends in the
        // closing quote; else the first later run of odd length does.
        size_t close = std::string::npos;
        if ((m_RunEnd[m_Run] - start - 1) % 2)
            close = m_RunEnd[m_Run] - 1;
        else if (m_NextOddRun[m_Run + 1] < runs)
            close = m_RunEnd[m_NextOddRun[m_Run + 1]] - 1;
        // Runs never cross a line end: one that ends past this line's end
        // lies on a later line.
        if (close == std::string::npos || close >= lineEnd)
            return std::string::npos;
        if (close + 1 < lineEnd && static_cast<unsigned char>(m_Data[close + 1]) != m_Separator)
            return std::string::npos;
        return close;
    }

    wxString Decode(const char* bytes, size_t size) const
    {
        if (size == 0)
            return wxString();
        if (m_Utf8)
            return wxString::FromUTF8(bytes, size);
        return luWindows1252::Decode(bytes, size);
    }

    bool AddCell(const char* bytes, size_t size)
    {
        if (m_Row.size() >= MaxColumns)
        {
            m_Error = wxString::Format(_("The patch file has more than %d columns."), int(MaxColumns));
            return false;
        }
        if (++m_Cells > MaxCells)
        {
            m_Error = wxString::Format(_("The patch file has more than %d cells."), int(MaxCells));
            return false;
        }
        m_Row.push_back(Decode(bytes, size));
        return true;
    }

    bool RoomForRow()
    {
        if (m_Rows.size() < MaxRows)
            return true;
        m_Error = wxString::Format(_("The patch file has more than %d rows."), int(MaxRows));
        return false;
    }

    bool EndRow()
    {
        if (!RoomForRow())
            return false;
        m_Columns = std::max(m_Columns, m_Row.size());
        m_Rows.push_back(std::move(m_Row));
        m_Row.clear();
        return true;
    }

    bool Read()
    {
        // With the quote itself as separator nothing is quoted.
        const bool quoting = m_Separator != '"';
        if (quoting)
            FindQuoteRuns();
        size_t i = 0;
        size_t lineEnd = FindLineEnd(0);
        std::string unquoted;
        while (true)
        {
            // One cell from i; it never reaches past its line.
            const size_t start = i;
            const size_t close =
                quoting && i < lineEnd && m_Data[i] == '"' ? ClosingQuote(i, lineEnd) : std::string::npos;
            if (close != std::string::npos)
            {
                unquoted.clear();
                for (size_t k = start + 1; k < close; ++k)
                {
                    unquoted += m_Data[k];
                    if (m_Data[k] == '"')
                        ++k;
                }
                if (!AddCell(unquoted.data(), unquoted.size()))
                    return false;
                i = close + 1;
            }
            else
            {
                while (i < lineEnd && static_cast<unsigned char>(m_Data[i]) != m_Separator)
                    ++i;
                if (!AddCell(m_Data + start, i - start))
                    return false;
            }
            if (i < lineEnd)
            {
                // The separator; a cell follows it, empty at the line end.
                ++i;
                continue;
            }
            if (!EndRow())
                return false;
            if (i >= m_Size)
                return true;
            // Every CR and every LF ends a row.
            lineEnd = FindLineEnd(++i);
            if (i >= m_Size)
            {
                // The row the last line end opened.
                if (!RoomForRow())
                    return false;
                m_Rows.emplace_back();
                return true;
            }
        }
    }
};

poCsvTable::poCsvTable()
{
    Clear();
}

void poCsvTable::Clear()
{
    m_Rows.assign(1, std::vector<wxString>());
    m_ColumnCount = 1;
}

void poCsvTable::Refuse(const wxString& reason)
{
    Clear();
    m_Error = reason;
}

bool poCsvTable::ReadFile(const wxString& path, unsigned char separator)
{
    m_Error.clear();
    wxFFile file;
    {
        // The caller reports the failure in its own words.
        wxLogNull quiet;
        if (path.empty() || !file.Open(path, "rb"))
        {
            Refuse(wxString::Format(_("The patch file \"%s\" cannot be opened."), path));
            return false;
        }
    }
    const wxFileOffset length = file.Length();
    if (length < 0)
    {
        Refuse(wxString::Format(_("The patch file \"%s\" cannot be read."), path));
        return false;
    }
    if (static_cast<unsigned long long>(length) > MaxFileSize)
    {
        Refuse(wxString::Format(_("The patch file is larger than %d MiB."), int(MaxFileSize / (1024 * 1024))));
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != bytes.size())
    {
        Refuse(wxString::Format(_("The patch file \"%s\" cannot be read."), path));
        return false;
    }
    return ReadBytes(bytes.data(), bytes.size(), separator);
}

bool poCsvTable::ReadBytes(const char* data, size_t size, unsigned char separator)
{
    m_Error.clear();
    Clear();
    if (size > MaxFileSize)
    {
        Refuse(wxString::Format(_("The patch file is larger than %d MiB."), int(MaxFileSize / (1024 * 1024))));
        return false;
    }
    if (size > 0 && std::memchr(data, 0, size))
    {
        Refuse(_("The patch file holds NUL bytes: it is no CSV text file."));
        return false;
    }
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        data += 3;
        size -= 3;
    }

    Reader reader;
    reader.m_Data = data;
    reader.m_Size = size;
    reader.m_Separator = separator;
    reader.m_Utf8 = IsUtf8(data, size);
    if (!reader.Read())
    {
        Refuse(reader.m_Error);
        return false;
    }
    m_Rows.swap(reader.m_Rows);
    m_ColumnCount = reader.m_Columns;
    return true;
}

const wxString& poCsvTable::GetCell(long row, long column) const
{
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return kEmpty;
    const std::vector<wxString>& cells = m_Rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size())
        return kEmpty;
    return cells[static_cast<size_t>(column)];
}

wxString poCsvTable::GetColumnName(long index)
{
    if (index < 0 || index > 0x7fffffffL - 1)
        return wxString();
    // The letters that tell apart universes added together.
    return poUniverseEnumeration::Suffix(static_cast<int>(index), 1).Mid(1);
}

bool poCsvTable::IsUtf8(const char* data, size_t size)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned long code = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07;
        }
        else
            return false;
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}
