#include "common/ImportFile/poCsvTable.h"

#include "Library/Text/luWindows1252.h"
#include "common/Wizards/poUniverseWizard.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <csv.h>

#include <cstring>
#include <string>

namespace
{
const wxString kEmpty;

// Blanks belong to the cell.
int NoSpace(unsigned char)
{
    return 0;
}
} // namespace

// What libcsv's callbacks fill: the rows so far, and whether a limit was
// passed (the rest of the input is then not parsed).
struct poCsvTable::Reader
{
    std::vector<std::vector<wxString>>* m_Rows;
    std::vector<wxString> m_Row;
    bool m_Utf8 = true;
    size_t m_Cells = 0;
    size_t m_Columns = 1;
    wxString m_Error;
    // The last row end was the one csv_fini reports for a last line
    // without a line end.
    bool m_EndedAtFinish = false;

    wxString Decode(const char* bytes, size_t size) const
    {
        if (size == 0)
            return wxString();
        if (m_Utf8)
            return wxString::FromUTF8(bytes, size);
        return luWindows1252::Decode(bytes, size);
    }

    static void OnCell(void* bytes, size_t size, void* data)
    {
        Reader* reader = static_cast<Reader*>(data);
        if (!reader->m_Error.empty())
            return;
        if (reader->m_Row.size() >= MaxColumns)
        {
            reader->m_Error = wxString::Format(_("The patch file has more than %d columns."), int(MaxColumns));
            return;
        }
        if (++reader->m_Cells > MaxCells)
        {
            reader->m_Error = wxString::Format(_("The patch file has more than %d cells."), int(MaxCells));
            return;
        }
        reader->m_Row.push_back(reader->Decode(static_cast<const char*>(bytes), bytes ? size : 0));
    }

    static void OnRowEnd(int character, void* data)
    {
        Reader* reader = static_cast<Reader*>(data);
        if (!reader->m_Error.empty())
            return;
        reader->m_EndedAtFinish = character == -1;
        // The row that this line end opens must fit too.
        if (reader->m_Rows->size() + 2 > MaxRows)
        {
            reader->m_Error = wxString::Format(_("The patch file has more than %d rows."), int(MaxRows));
            return;
        }
        if (reader->m_Row.size() > reader->m_Columns)
            reader->m_Columns = reader->m_Row.size();
        reader->m_Rows->push_back(std::move(reader->m_Row));
        reader->m_Row.clear();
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

    std::vector<std::vector<wxString>> rows;
    Reader reader;
    reader.m_Rows = &rows;
    reader.m_Utf8 = IsUtf8(data, size);

    csv_parser parser;
    if (csv_init(&parser, CSV_REPALL_NL) != 0)
    {
        Refuse(_("The patch file cannot be read."));
        return false;
    }
    csv_set_delim(&parser, separator);
    csv_set_space_func(&parser, NoSpace);
    // The cell buffer grows by this much at a time: by the default 128
    // bytes a cell of megabytes would be copied over and over.
    csv_set_blk_size(&parser, 1 << 20);
    // Fed in blocks so that a limit stops the work early.
    const size_t kBlock = 1 << 16;
    bool failed = false;
    for (size_t offset = 0; offset < size && reader.m_Error.empty(); offset += kBlock)
    {
        const size_t length = std::min(kBlock, size - offset);
        if (csv_parse(&parser, data + offset, length, Reader::OnCell, Reader::OnRowEnd, &reader) != length)
        {
            failed = true;
            break;
        }
    }
    if (!failed && reader.m_Error.empty())
        csv_fini(&parser, Reader::OnCell, Reader::OnRowEnd, &reader);
    csv_free(&parser);

    if (!reader.m_Error.empty())
    {
        Refuse(reader.m_Error);
        return false;
    }
    if (failed)
    {
        Refuse(_("The patch file cannot be read."));
        return false;
    }
    // The row the last line end opened.
    if (rows.empty() || !reader.m_EndedAtFinish)
        rows.emplace_back();
    m_Rows.swap(rows);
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
    return poUniverseWizard::EnumerationSuffix(static_cast<int>(index), 1).Mid(1);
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
