/*
 * Checks how poCsvTable turns bytes into a grid of text cells, and what it does with input it
 * refuses. Most tests list their cases in an array, read each into a fresh table through
 * ReadBytes, and compare the grid with the expected one after Cells and Expected have brought both
 * to the same vector type. The tests on limits go through ReadFile with files in a temporary
 * folder, and look at the error text and at the state a refused read leaves. Column naming and
 * UTF-8 recognition are static functions and are tested without a table.
 */
#include "common/ImportFile/poCsvTable.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Cells are C strings, so an expected cell cannot contain a NUL.
typedef std::vector<std::vector<const char*>> Rows;

// The table as rows of UTF-8 cells, each row as wide as the table.
std::vector<std::vector<std::string>> Cells(const poCsvTable& table)
{
    std::vector<std::vector<std::string>> rows;
    for (size_t r = 0; r < table.GetRowCount(); ++r)
    {
        std::vector<std::string> row;
        // The bound is the width of the whole table, so a short row shows its missing cells as
        // empty strings.
        for (size_t c = 0; c < table.GetColumnCount(); ++c)
            row.push_back(std::string(table.GetCell(long(r), long(c)).utf8_str()));
        rows.push_back(row);
    }
    return rows;
}

// Copies the literals into std::string so that == compares text and not pointers. Nothing is
// padded here: a case must spell out the empty cells at the end of a short row, or the comparison
// fails.
std::vector<std::vector<std::string>> Expected(const Rows& rows)
{
    std::vector<std::vector<std::string>> result;
    for (const auto& row : rows)
        result.emplace_back(row.begin(), row.end());
    return result;
}
} // namespace

TEST(CsvTable, ReadsSeparatorsQuotesLineEndsAndEncodings)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        char separator;
        Rows rows;
    };
    // CR and LF each end a row on their own, and whatever follows the last one is a row too, even
    // if empty. So n line end characters give n + 1 rows: "a,b\r\nc,d\r\n" has four and gives five
    // rows, three of them empty. In the last case the byte FC followed by "r" is not well-formed
    // UTF-8, so the bytes are read as Windows-1252, where 80 is the euro sign.
    const Case kCases[] = {
        {"comma, LF, final line end leaves an empty row", "a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}, {"", ""}}},
        {"CR LF ends two rows", "a,b\r\nc,d\r\n", ',',
         {{"a", "b"}, {"", ""}, {"c", "d"}, {"", ""}, {"", ""}}},
        {"CR alone ends a row", "a;b\rc;d", ';', {{"a", "b"}, {"c", "d"}}},
        {"no final line end keeps the last cell", "a\tb\nc\td", '\t', {{"a", "b"}, {"c", "d"}}},
        {"colon", "1:2:3", ':', {{"1", "2", "3"}}},
        {"another separator leaves one cell", "x;y", ',', {{"x;y"}}},
        {"quoted separator and quote stay in the cell", "\"A,B\",\"say \"\"hi\"\"\"\nz", ',',
         {{"A,B", "say \"hi\""}, {"z", ""}}},
        {"a line end inside quotes still ends the row", "\"two\nlines\",x\nz", ',',
         {{"\"two", ""}, {"lines\"", "x"}, {"z", ""}}},
        {"a quote inside a cell is an ordinary character", "ab\"c,d", ',', {{"ab\"c", "d"}}},
        {"blanks are kept", " a , b ", ',', {{" a ", " b "}}},
        {"rows of different width", "a\nb,c,d\n", ',', {{"a", "", ""}, {"b", "c", "d"}, {"", "", ""}}},
        {"empty lines are rows", "\n\n", ',', {{""}, {""}, {""}}},
        {"empty file", "", ',', {{""}}},
        {"UTF-8", "Z\xC3\xBCrich,1", ',', {{"Z\xC3\xBCrich", "1"}}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBFZ\xC3\xBCrich,1", ',', {{"Z\xC3\xBCrich", "1"}}},
        {"Windows-1252", "Z\xFCrich,\x80", ',', {{"Z\xC3\xBCrich", "\xE2\x82\xAC"}}},
    };
    for (const Case& c : kCases)
    {
        poCsvTable table;
        EXPECT_TRUE(table.ReadBytes(c.bytes.data(), c.bytes.size(), static_cast<unsigned char>(c.separator)))
            << c.name;
        EXPECT_EQ(Expected(c.rows), Cells(table)) << c.name;
        EXPECT_EQ("", table.GetError()) << c.name;
    }
}

TEST(CsvTable, AStrayQuoteStaysInItsCellAndSwallowsNoRows)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // Quotes are removed when the closing one is followed directly by a separator, a line end or
    // the end of the data; otherwise the cell keeps its text, quotes included. In the "quotes
    // only" case the second cell holds an escaped pair and reads as one quote, while in the third
    // the pair uses up the last two quotes, nothing closes the cell, and all three stay.
    const Case kCases[] = {
        {"text after the closing quote", "1,\"Spot\" left,Acme\n2,Wash,Acme\n",
         {{"1", "\"Spot\" left", "Acme"}, {"2", "Wash", "Acme"}, {"", "", ""}}},
        {"a quote that never closes", "\"12 Fresnel\n13,Fresnel\n",
         {{"\"12 Fresnel", ""}, {"13", "Fresnel"}, {"", ""}}},
        {"a stray quote before a quoted cell", "\"12 Fresnel\n13,\"Par, 64\"\n",
         {{"\"12 Fresnel", ""}, {"13", "Par, 64"}, {"", ""}}},
        {"a spreadsheet's quote inside a cell", "1,\"Spot \"\"left\"\"\",Acme",
         {{"1", "Spot \"left\"", "Acme"}}},
        {"quotes only", "\"\",\"\"\"\",\"\"\"", {{"", "\"", "\"\"\""}}},
        {"a separator at the end leaves an empty cell", "a,", {{"a", ""}}},
    };
    for (const Case& c : kCases)
    {
        poCsvTable table;
        EXPECT_TRUE(table.ReadBytes(c.bytes.data(), c.bytes.size(), ',')) << c.name;
        EXPECT_EQ(Expected(c.rows), Cells(table)) << c.name;
    }
}

TEST(CsvTable, AQuoteOpenedOnOneLineNeverClosesOnAnother)
{
    // Two inch marks of a lamp list: an opening quote on fixture 1's line,
    // a closing one on fixture 3's. Every fixture keeps its own row.
    const std::string bytes = "ID,Name,Make,Model\n"
                              "1,\"12 Fresnel,Acme,Fresnel\n"
                              "2,Front,Acme,Spot\n"
                              "3,Fresnel 8\",Acme,Fresnel\n"
                              "4,Back,Acme,Spot\n";
    poCsvTable table;
    ASSERT_TRUE(table.ReadBytes(bytes.data(), bytes.size(), ','));
    // If a quoted cell could run over line ends, the mark before 12 would pair with the one after
    // 8, which a comma follows, and fixtures 1 to 3 would merge into one row.
    const Rows rows = {{"ID", "Name", "Make", "Model"},
                       {"1", "\"12 Fresnel", "Acme", "Fresnel"},
                       {"2", "Front", "Acme", "Spot"},
                       {"3", "Fresnel 8\"", "Acme", "Fresnel"},
                       {"4", "Back", "Acme", "Spot"},
                       {"", "", "", ""}};
    EXPECT_EQ(Expected(rows), Cells(table));
}

TEST(CsvTable, AQuoteAsSeparatorSplitsCellsAndQuotesNothing)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // Each quote separates, so n of them on a line give n + 1 cells: the four in the second case
    // make five. The comma is then ordinary text, as in "b,c".
    const Case kCases[] = {
        {"two quotes in a row leave an empty cell", "a\"\"b,c\n", {{"a", "", "b,c"}, {"", "", ""}}},
        {"a quote first on the line", "\"x\"\"y\"", {{"", "x", "", "y", ""}}},
        {"a list of fixtures", "ID\"Make\"\"Model\n1\"Acme\"\"Spot\n",
         {{"ID", "Make", "", "Model"}, {"1", "Acme", "", "Spot"}, {"", "", "", ""}}},
    };
    for (const Case& c : kCases)
    {
        poCsvTable table;
        EXPECT_TRUE(table.ReadBytes(c.bytes.data(), c.bytes.size(), '"')) << c.name;
        EXPECT_EQ(Expected(c.rows), Cells(table)) << c.name;
    }
}

TEST(CsvTable, CellsOutsideTheTableReadEmpty)
{
    poCsvTable table;
    // The length 3 leaves out the literal's terminating NUL.
    ASSERT_TRUE(table.ReadBytes("a,b", 3, ','));
    EXPECT_EQ("b", table.GetCell(0, 1));
    EXPECT_EQ("", table.GetCell(0, 2));
    EXPECT_EQ("", table.GetCell(5, 0));
    EXPECT_EQ("", table.GetCell(-1, 0));
    EXPECT_EQ("", table.GetCell(0, -3));
}

TEST(CsvTable, ColumnNamesGoOnPastTwoLetters)
{
    struct Case
    {
        long index;
        const char* name;
    };
    // The letters count without a zero digit: after Z comes AA, not BA. There are 26 names of one
    // letter and 676 of two, so index 701 is the last two-letter name and 702 starts the
    // three-letter ones.
    const Case kCases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"}, {51, "AZ"},
                           {52, "BA"}, {676, "ZA"}, {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.name, poCsvTable::GetColumnName(c.index)) << c.index;
}

TEST(CsvTable, HostileFilesAreRefusedWithTheReason)
{
    luTemporaryFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        const char* reason;
    };
    // 5000 separators make 5001 columns.
    std::string manyColumns(5000, ',');
    // The row after the last line end counts, so MaxRows line ends make one row more than MaxRows.
    std::string manyRows(poCsvTable::MaxRows, '\n');
    std::string manyCells;
    // 999 separators make 1000 cells a line, so it is the product of rows and columns that gets
    // refused here, not either of them alone.
    for (int r = 0; r < 3000; ++r)
        manyCells += std::string(999, ',') + "\n";
    std::string bigCell = "a," + std::string(10 * 1024 * 1024, 'x') + "\n";
    // The length is explicit because the literal contains NULs, at the first of which the string
    // would otherwise end.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::string randomBytes;
    unsigned seed = 7;
    for (int i = 0; i < 100000; ++i)
    {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes on each run. The byte
        // is taken from bit 16 upwards because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1103515245u + 12345u;
        randomBytes += static_cast<char>((seed >> 16) & 0xff);
    }
    const Case kCases[] = {
        {"5,000 columns", manyColumns, false, "columns"},
        {"100,000 rows", manyRows, false, "rows"},
        {"three million cells", manyCells, false, "cells"},
        {"a PNG named .csv", png, false, "NUL"},
        {"random bytes", randomBytes, false, "NUL"},
        {"one 10 MB cell", bigCell, true, ""},
    };
    for (const Case& c : kCases)
    {
        poCsvTable table;
        EXPECT_EQ(c.ok, table.ReadFile(folder.Put("list.csv", c.bytes), ',')) << c.name;
        EXPECT_NE(std::string::npos, std::string(table.GetError().utf8_str()).find(c.reason))
            << c.name << ": " << table.GetError();
        if (!c.ok)
        {
            // A refused file leaves the one-by-one grid that an empty file gives, not the part
            // read up to the limit.
            EXPECT_EQ(1u, table.GetRowCount()) << c.name;
            EXPECT_EQ(1u, table.GetColumnCount()) << c.name;
        }
    }
}

TEST(CsvTable, AFileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    luTemporaryFolder folder;
    const wxString path = folder.Path("huge.csv");
    {
        // A sparse file of 200 MB: nothing is written but its end.
        FILE* file = fopen(path.utf8_str(), "wb");
        ASSERT_NE(nullptr, file);
        // Seeking to one byte before 200 MiB and writing a single byte gives the file its full
        // size.
        ASSERT_EQ(0, fseek(file, 200L * 1024 * 1024 - 1, SEEK_SET));
        ASSERT_EQ(1u, fwrite("\n", 1, 1, file));
        // Closing flushes the buffered byte; until then the file may not yet have its full size on
        // disk.
        fclose(file);
    }
    poCsvTable table;
    EXPECT_FALSE(table.ReadFile(path, ','));
    EXPECT_NE(wxNOT_FOUND, table.GetError().Find("64 MiB")) << table.GetError();
    // The same table is used again, so the new error has to replace the one about the size.
    EXPECT_FALSE(table.ReadFile(folder.Path("missing.csv"), ','));
    EXPECT_NE(wxNOT_FOUND, table.GetError().Find("cannot be opened")) << table.GetError();
}

TEST(CsvTable, RecognisesWellFormedUtf8Only)
{
    struct Case
    {
        std::string bytes;
        bool utf8;
    };
    // The refused sequences are, in order: a byte that cannot start a character, a lead byte with
    // nothing after it, an overlong form of "/", the surrogate U+D800, and U+110000, one past the
    // last code point.
    const Case kCases[] = {
        {"plain", true},          {"\xC3\xBC", true},       {"\xE2\x82\xAC", true}, {"\xF0\x9F\x8E\xB5", true},
        {"\xFC", false},          {"\xC3", false},          {"\xC0\xAF", false},    {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.utf8, poCsvTable::IsUtf8(c.bytes.data(), c.bytes.size())) << c.bytes;
}
