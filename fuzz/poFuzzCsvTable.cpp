#include "common/ImportFile/poCsvTable.h"
#include "fuzz/poFuzzTargets.h"

#include <cstring>

// A CSV patch list: the first byte is the separator (any byte, as an
// adjustment file may name one), the rest is the file. The table keeps its
// limits, it has one row per line-end character plus the row the last one
// opens, quotes or not, and no cell holds a line end.
int poFuzzCsvTable(const uint8_t* data, size_t size)
{
    const unsigned char separator = poFuzzTakeByte(&data, &size);
    poCsvTable table;
    const bool ok = table.ReadBytes(reinterpret_cast<const char*>(data), size, separator);
    poFuzzCheck(table.GetRowCount() >= 1 && table.GetColumnCount() >= 1, "csv table: no row or column");
    poFuzzCheck(table.GetRowCount() <= poCsvTable::MaxRows && table.GetColumnCount() <= poCsvTable::MaxColumns,
                "csv table: past its limits");
    poFuzzCheck(ok == table.GetError().empty(), "csv table: a refusal without a reason");
    if (!ok)
    {
        poFuzzCheck(table.GetRowCount() == 1 && table.GetColumnCount() == 1, "csv table: a refusal keeps rows");
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t start = size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    size_t lineEnds = 0;
    for (size_t i = start; i < size; ++i)
        lineEnds += bytes[i] == '\n' || bytes[i] == '\r';
    poFuzzCheck(table.GetRowCount() == lineEnds + 1, "csv table: rows that are not the line ends");
    for (size_t r = 0; r < table.GetRowCount(); ++r)
    {
        for (size_t c = 0; c < table.GetColumnCount(); ++c)
        {
            const wxString& cell = table.GetCell(long(r), long(c));
            poFuzzCheck(cell.find_first_of("\r\n") == wxString::npos, "csv table: a line end inside a cell");
        }
    }
    for (size_t r = 0; r < table.GetRowCount(); ++r)
        table.GetCell(long(r), long(table.GetColumnCount()));
    return 0;
}
