/*
 * Exercises poConfigFile by reading small configuration files and comparing what comes back with
 * fixed expectations. A test puts a file in a folder of its own or opens one from the test data,
 * calls ReadLine until it returns false, and asks the accessors about the line just read. Messages
 * are caught by a luScriptedPrompt, which is never handed to the reader and therefore has to exist
 * before reading starts. Most expected errors are compared as a whole caption, holding line,
 * column and detail, plus the path of the file at fault. ReadAll and Keyword turn a whole reading
 * into short strings, so the order of entries across includes can be checked in one comparison.
 */
#include "Library/ConfigFile/poConfigFile.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The macro is a string literal, so it is made a wxString first; two literals cannot be joined
// with +.
wxString DataPath(const wxString& name)
{
    return wxString(POLTRA_TEST_DATA_DIR) + "/ConfigFile/" + name;
}

// A folder of its own for the files a test writes, removed with it.
using TempFolder = luTemporaryFolder;

// Builds the exact caption the reader is expected to show. The line break stays even when there is
// no detail, so Caption(1, 6) ends in "1:6" and a newline.
wxString Caption(int line, int column, const wxString& detail = wxString())
{
    return wxString::Format("Config File Error on Line %d:%d\n%s", line, column, detail);
}

// The keywords the files of these tests use; callers learn a keyword the
// same way, from its index in their own list.
const wchar_t* const kKeywords[] = {L"First", L"Inner", L"InnerReal", L"Last", L"Before", L"After", L"Good",
                                    L"Never", L"A",     L"B",         L"Self", L"Level",  L"Key",   nullptr};

// Item -1 stands for the keyword itself. A keyword that is not in kKeywords comes back as "<-1>"
// instead of indexing outside the list, so a new test file with a new keyword needs an entry
// there.
wxString Keyword(const poConfigFile& file)
{
    const int index = file.GetStringIndex(kKeywords, -1);
    return index >= 0 ? wxString(kKeywords[index]) : wxString::Format("<%d>", index);
}

// Reads the file to its end as "Keyword Int" entries.
std::vector<wxString> ReadAll(poConfigFile& file)
{
    std::vector<wxString> lines;
    // The limit of 100 entries ends the loop should includes ever repeat without end; the test
    // then fails on its comparison instead of hanging. An entry whose first item is missing or is
    // a text shows 0.
    while (file.ReadLine() && lines.size() < 100)
        lines.push_back(wxString::Format("%s %d", Keyword(file), file.GetInt(0)));
    return lines;
}

// What the accessors must answer for one item. A number fills all three values, with the fraction
// cut off for the integer: 3.25 gives 3, 3.25 and "3.25". A text answers 0 to both number
// accessors.
struct Item
{
    int m_Kind;
    int m_Int;
    float m_Real;
    const wchar_t* m_Text; // null for an empty item
};

// One expected message. The line number is not stored because these cases hold a single line;
// columns count from 1.
struct Error
{
    int m_Column;
    const char* m_Detail;
};

// One line of input with everything it must produce. When m_Read is false the test stops after the
// messages, so the keyword and items of such a row are not looked at.
struct LineCase
{
    const char* m_Behaviour;
    const char* m_Line;
    bool m_Read;              // what ReadLine returns
    const wchar_t* m_Keyword; // when read
    std::vector<Item> m_Items;
    // In the order reported. A row may have errors and still be read, since a bad character inside
    // a number does not stop the line.
    std::vector<Error> m_Errors;
};

// One-letter names keep the rows of the table below short.
const int T = poCONFIG_ITEM_TEXT;
const int I = poCONFIG_ITEM_INT;
const int R = poCONFIG_ITEM_REAL;
const int E = poCONFIG_ITEM_EMPTY;

// Columns point at the offending character: in "Value = 12a3" the letter is the 11th character. It
// is dropped from the value, 123, but stays in the text, "12a3". An integer fails at the digit
// that takes it past 2147483647: 12345678901 still fits after ten digits, so the error falls on
// the eleventh, column 17.
const LineCase kLineCases[] = {
    {"numbers, quoted and bare texts and an empty item",
     "Colour = 12, 3.25, \"a, b\", plain text , ,7",
     true,
     L"Colour",
     {{I, 12, 12.0f, L"12"},
      {R, 3, 3.25f, L"3.25"},
      {T, 0, 0.0f, L"a, b"},
      {T, 0, 0.0f, L"plain text"},
      {E, 0, 0.0f, nullptr},
      {I, 7, 7.0f, L"7"}},
     {}},
    {"no blanks around the equal sign", "Name=Value", true, L"Name", {{T, 0, 0.0f, L"Value"}}, {}},
    {"keyword alone", "Flag", true, L"Flag", {}, {}},
    {"keyword with trailing blanks", "Flag   ", true, L"Flag", {}, {}},
    {"equal sign without items", "Key=", true, L"Key", {}, {}},
    {"comment right after the equal sign", "Key = / comment, 5", true, L"Key", {}, {}},
    {"comment right after a comma", "Value = 12,// note", true, L"Value", {{I, 12, 12.0f, L"12"}}, {}},
    {"junk without letters before the keyword", " == Key = 5", true, L"Key", {{I, 5, 5.0f, L"5"}}, {}},
    {"a sign makes a text", "Key = -5", true, L"Key", {{T, 0, 0.0f, L"-5"}}, {}},
    {"a leading point makes a text", "Key = .5", true, L"Key", {{T, 0, 0.0f, L".5"}}, {}},
    {"unclosed quote runs to the end without trailing blanks",
     "Key = \"open quote   ",
     true,
     L"Key",
     {{T, 0, 0.0f, L"open quote"}},
     {}},
    {"bare text at the end keeps no trailing blanks",
     "Key = bare text   ",
     true,
     L"Key",
     {{T, 0, 0.0f, L"bare text"}},
     {}},
    {"two commas give an empty item",
     "Key = 1,,2",
     true,
     L"Key",
     {{I, 1, 1.0f, L"1"}, {E, 0, 0.0f, nullptr}, {I, 2, 2.0f, L"2"}},
     {}},
    {"a lone comma gives one empty item", "Key = ,", true, L"Key", {{E, 0, 0.0f, nullptr}}, {}},
    {"a comma at the end adds nothing", "Key = 1,", true, L"Key", {{I, 1, 1.0f, L"1"}}, {}},
    {"a comma and a blank at the end add nothing", "Key = 1, ", true, L"Key", {{I, 1, 1.0f, L"1"}}, {}},
    {"blanks around numbers and quoted texts",
     "Key = 5 , \"x\" , y",
     true,
     L"Key",
     {{I, 5, 5.0f, L"5"}, {T, 0, 0.0f, L"x"}, {T, 0, 0.0f, L"y"}},
     {}},
    {"empty quoted text", "Key = \"\"", true, L"Key", {{T, 0, 0.0f, L""}}, {}},
    {"a TAB is an ordinary character of a text", "Key = a\tb", true, L"Key", {{T, 0, 0.0f, L"a\tb"}}, {}},
    {"slashes and quotes inside a bare text",
     "Key = a/b, x\"y\"",
     true,
     L"Key",
     {{T, 0, 0.0f, L"a/b"}, {T, 0, 0.0f, L"x\"y\""}},
     {}},
    {"leading zeros", "Key = 007", true, L"Key", {{I, 7, 7.0f, L"007"}}, {}},
    {"real followed by a blank",
     "Key = 12.5 , 3",
     true,
     L"Key",
     {{R, 12, 12.5f, L"12.5"}, {I, 3, 3.0f, L"3"}},
     {}},
    {"small fraction", "Key = 0.1", true, L"Key", {{R, 0, 0.1f, L"0.1"}}, {}},
    {"largest 32-bit integer",
     "Key = 2147483647",
     true,
     L"Key",
     {{I, INT_MAX, 2147483647.0f, L"2147483647"}},
     {}},
    {"keyword spelled differently is no include",
     "#Include = x",
     true,
     L"#Include",
     {{T, 0, 0.0f, L"x"}},
     {}},

    // Errors in a number are reported per character and the line goes on.
    {"letter inside a number", "Value = 12a3", true, L"Value", {{I, 123, 123.0f, L"12a3"}}, {{11, ""}}},
    {"letter inside a fraction", "Key = 1.2x5", true, L"Key", {{R, 1, 1.25f, L"1.2x5"}}, {{10, ""}}},

    // Errors that stop reading.
    {"quoted item without equal sign", "Name \"quoted\"", false, nullptr, {}, {{6, ""}}},
    {"digit in the keyword", "Value2 = 1", false, nullptr, {}, {{6, ""}}},
    {"TAB after the keyword", "Key\t= 1", false, nullptr, {}, {{4, ""}}},
    {"hash inside the keyword", "Ab#c", false, nullptr, {}, {{3, ""}}},
    {"comment after a number and a blank", "Value = 12 // note", false, nullptr, {}, {{12, ""}}},
    {"text after a closing quote", "Key = \"a\" x", false, nullptr, {}, {{11, ""}}},
    {"text after a number and a blank", "Key = 12 x", false, nullptr, {}, {{10, ""}}},
    {"integer beyond 32 bits", "Key = 2147483648", false, nullptr, {}, {{16, "Number too large"}}},
    {"integer of eleven digits", "Key = 12345678901", false, nullptr, {}, {{17, "Number too large"}}},
};

// GoogleTest finds this by the argument's type when it prints a parameter; otherwise a failing
// case would be shown as raw bytes. It must stay in the namespace of LineCase.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.m_Behaviour;
}

// Adds nothing of its own; it gives the parameterised test a suite name and the type of its
// parameter.
class ConfigFileLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(ConfigFileLine, ParsesKeywordItemsAndErrors)
{
    const LineCase& c = GetParam();
    SCOPED_TRACE(c.m_Behaviour);
    TempFolder folder;
    luScriptedPrompt prompt;
    // Put returns the full path of the file it wrote, which is also the text the error messages
    // are expected to carry.
    const wxString path = folder.Put("line.cfg", std::string(c.m_Line) + "\n");
    poConfigFile file(path);

    ASSERT_EQ(file.ReadLine(), c.m_Read);
    // The counts must match before going on, because the loop uses the expected index on the
    // recorded messages.
    ASSERT_EQ(prompt.GetQuestions().size(), c.m_Errors.size());
    for (size_t i = 0; i < c.m_Errors.size(); ++i)
    {
        EXPECT_EQ(prompt.GetQuestions()[i].m_Kind, "message");
        EXPECT_EQ(prompt.GetQuestions()[i].m_Caption,
                  Caption(1, c.m_Errors[i].m_Column, c.m_Errors[i].m_Detail));
        EXPECT_EQ(prompt.GetQuestions()[i].m_Message, path);
    }
    if (!c.m_Read)
        return;

    // The list holds just the expected keyword and the closing null, so index 0 means an exact
    // match.
    const wchar_t* const keyword[] = {c.m_Keyword, nullptr};
    EXPECT_EQ(file.GetStringIndex(keyword, -1), 0);
    ASSERT_EQ(file.GetItemCount(), static_cast<int>(c.m_Items.size()));
    for (size_t i = 0; i < c.m_Items.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "item " << i);
        const Item& expected = c.m_Items[i];
        const int n = static_cast<int>(i);
        EXPECT_EQ(file.GetItemType(n), expected.m_Kind);
        EXPECT_EQ(file.GetInt(n), expected.m_Int);
        EXPECT_FLOAT_EQ(file.GetReal(n), expected.m_Real);
        // An empty item between commas answers null, while an item beyond the line answers the
        // shared empty string; callers can tell the two apart.
        if (expected.m_Text)
        {
            ASSERT_NE(file.GetString(n), nullptr);
            EXPECT_EQ(wxString(file.GetString(n)), wxString(expected.m_Text));
        }
        else
            EXPECT_EQ(file.GetString(n), nullptr);
    }
    // The file has one line, so the next read must report the end and not hand out the same line
    // again.
    EXPECT_FALSE(file.ReadLine());
}

// Cases are named by their index in the table, so a row put in the middle renumbers the tests
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileLine, testing::ValuesIn(kLineCases));

// Summed digit by digit, 3.14159 lands one step below the nearest float,
// which a conversion of the whole text would give.
TEST(ConfigFile, FractionIsSummedInSinglePrecisionDigitByDigit)
{
    TempFolder folder;
    poConfigFile file(folder.Put("real.cfg", "Key = 3.14159\n"));
    ASSERT_TRUE(file.ReadLine());
    // The order of the operations is what is being tested: multiply by the weight, add, then
    // divide the weight by ten. Taking the weights from a table of constants could round
    // differently in the last bit.
    float expected = 3.0f;
    float weight = 0.1f;
    for (int digit : {1, 4, 1, 5, 9})
    {
        expected = expected + static_cast<float>(digit) * weight;
        weight = weight / 10.0f;
    }
    // Compared exactly. EXPECT_FLOAT_EQ accepts a few steps of difference and would hide the
    // single step this test is about.
    EXPECT_EQ(file.GetReal(0), expected);
    EXPECT_EQ(file.GetInt(0), 3);
}

TEST(ConfigFile, LinesWithoutKeywordAreSkippedAndCounted)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    const wxString path = folder.Put("skip.cfg", "\n   \n// comment\n123 , = ,\nKey = 1\n\nBad2\n");
    poConfigFile file(path);

    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(Keyword(file), "Key");
    // None of the four skipped lines counts as an error, not even the one made of digits, commas
    // and an equal sign.
    EXPECT_TRUE(prompt.GetQuestions().empty());
    // The error names the line in the file, skipped lines included.
    EXPECT_FALSE(file.ReadLine());
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(7, 4));
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Style, wxOK | wxCENTRE);
}

TEST(ConfigFile, NumberErrorReportsButReadingGoesOnWhileSyntaxErrorStopsIt)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    poConfigFile file(folder.Put("errors.cfg", "A = 1x\nB = 2\nKey = 5 6\nLast = 4\n"));
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"A 1", "B 2"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 2u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(1, 6));
    EXPECT_EQ(prompt.GetQuestions()[1].m_Caption, Caption(3, 9));
}

TEST(ConfigFile, ItemsOfThePreviousLineAreForgotten)
{
    TempFolder folder;
    poConfigFile file(folder.Put("two.cfg", "A = 1, x, 2.5\nB = 7\n"));
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.GetItemCount(), 3);
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.GetItemCount(), 1);
    // Items 1 and 2 held "x" and 2.5 on the line before and must now answer as missing. A missing
    // item has the same type as an empty one; the string is what tells them apart.
    EXPECT_EQ(file.GetItemType(1), poCONFIG_ITEM_EMPTY);
    EXPECT_EQ(file.GetString(1), poConfigFile::GetEmptyString());
    EXPECT_FLOAT_EQ(file.GetReal(2), 0.0f);
}

// Lines of exactly so many items, then what follows the last one.
struct ItemLimitCase
{
    int m_Items;
    const char* m_Tail;
    bool m_Read;
};

// Shows the item count and the tail in a failure, since both decide the outcome.
void PrintTo(const ItemLimitCase& c, std::ostream* os)
{
    *os << c.m_Items << " items and \"" << c.m_Tail << "\"";
}

class ConfigFileItemLimit : public testing::TestWithParam<ItemLimitCase>
{
};

// Builds a line of single-digit items, so even the longest, 69 characters, stays well below the
// length at which the reader would complain about the line instead of the items.
TEST_P(ConfigFileItemLimit, AllowsThirtyTwoItems)
{
    const ItemLimitCase& c = GetParam();
    std::string line = "K = ";
    // Each item is its index modulo ten, which makes the last allowed one, item 31, read as 1.
    for (int i = 0; i < c.m_Items; ++i)
        line += (i ? "," : "") + std::to_string(i % 10);
    line += c.m_Tail;
    TempFolder folder;
    luScriptedPrompt prompt;
    poConfigFile file(folder.Put("items.cfg", line + "\n"));

    ASSERT_EQ(file.ReadLine(), c.m_Read);
    if (c.m_Read)
    {
        EXPECT_TRUE(prompt.GetQuestions().empty());
        // Ties the 32 written in the cases to the reader's own limit; a change of that limit makes
        // this test fail until the cases follow.
        ASSERT_EQ(file.GetItemCount(), poConfigFile::kMaxItems);
        EXPECT_EQ(file.GetInt(31), 1);
        return;
    }
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    // The error falls on the line's last character.
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption,
              Caption(1, static_cast<int>(line.size()), "Too many items in line"));
}

// A comma directly at the end opens no further item, so 32 items and "," pass. A blank after that
// comma is already refused on a full line, although "1, " on a shorter line merely adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileItemLimit,
                         testing::Values(ItemLimitCase{32, "", true}, ItemLimitCase{32, ",", true},
                                         ItemLimitCase{32, ", ", false}, ItemLimitCase{32, ",,", false},
                                         ItemLimitCase{33, "", false}));

TEST(ConfigFile, AnswersForItemsThatDoNotExist)
{
    TempFolder folder;
    poConfigFile file(folder.Put("flag.cfg", "Flag\n"));
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.GetItemCount(), 0);
    // The indexes surround both borders: 0 is the first item the line lacks, 31 the last one a
    // line can have, 32 the first it cannot, and the negative ones must not reach in front of the
    // items.
    for (int n : {0, 1, 31, 32, 1000, -1, -5})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(file.GetItemType(n), 0);
        EXPECT_EQ(file.GetInt(n), 0);
        EXPECT_EQ(file.GetReal(n), 0.0f);
        // The one shared empty string, so callers can tell a missing item.
        EXPECT_EQ(file.GetString(n), poConfigFile::GetEmptyString());
        EXPECT_EQ(file.GetString(n), file.GetString(0));
    }
    // The empty text in the list would match at index 1 if a missing item were compared as an
    // empty string; -2 shows that it is not compared at all. Only -1 means the keyword, so -3 is
    // as missing as item 0.
    const wchar_t* const list[] = {L"Flag", L"", nullptr};
    EXPECT_EQ(file.GetStringIndex(list, 0), -2);
    EXPECT_EQ(file.GetStringIndex(list, -1), 0);
    EXPECT_EQ(file.GetStringIndex(list, -3), -2);
}

TEST(ConfigFile, StringIndexFindsKeywordAndItemTextsExactly)
{
    TempFolder folder;
    poConfigFile file(folder.Put("index.cfg", "Name = Flag, colour, 5, , \"Flag\", Colour\n"));
    ASSERT_TRUE(file.ReadLine());
    // GetStringIndex has three kinds of answer: the position in the list, -1 for a text that is
    // not in it, and -2 when there is no text to look for. The cases below cover each of them.
    const wchar_t* const list[] = {L"Colour", L"Name", L"Flag", L"5", nullptr};
    struct Case
    {
        int m_Item;
        int m_Index;
    };
    const Case kCases[] = {
        {-1, 1}, // the keyword
        {0, 2},  // Flag
        {1, -1}, // colour: case counts
        {2, 3},  // a number's digits are its text
        {3, -2}, // an empty item has no text
        {4, 2},  // a quoted text without its quotes
        {5, 0},  // Colour
        {6, -2}, // beyond the items
    };
    for (const Case& c : kCases)
        EXPECT_EQ(file.GetStringIndex(list, c.m_Item), c.m_Index) << "item " << c.m_Item;

    // A list with nothing but its closing null is valid: item 0 has a text, so the answer is "not
    // found" and not "no text".
    const wchar_t* const empty[] = {nullptr};
    EXPECT_EQ(file.GetStringIndex(empty, 0), -1);
}

// Global because an assert handler is a plain function and cannot carry a reference to a test's
// local variable.
wxString g_AssertCondition;

// Takes the place of wxWidgets' own handler, so the failed check is noted here and the test run
// goes on.
void RecordAssert(const wxString&, int, const wxString&, const wxString& condition, const wxString&)
{
    g_AssertCondition = condition;
}

TEST(ConfigFile, NullWordListIsReportedAsCallerError)
{
    TempFolder folder;
    poConfigFile file(folder.Put("flag.cfg", "Flag = x\n"));
    ASSERT_TRUE(file.ReadLine());
    g_AssertCondition.clear();
    // The handler is replaced for the one call and put back before any check, so asserts raised
    // elsewhere are handled as usual.
    const wxAssertHandler_t before = wxSetAssertHandler(RecordAssert);
    const int index = file.GetStringIndex(nullptr, 0);
    wxSetAssertHandler(before);
    // The answer is -2 whether or not asserts are compiled in. The condition text exists only when
    // they are, hence the #if; it repeats the check's source wording, so rewording that check
    // changes it.
    EXPECT_EQ(index, -2);
#if wxDEBUG_LEVEL
    EXPECT_EQ(g_AssertCondition, "list != 0");
#endif
}

// Steps through an include one line at a time: ReadLine passes from the including file into the
// included one and back without the caller noticing.
TEST(ConfigFile, IncludeIsReadInFullBeforeTheNextLine)
{
    luScriptedPrompt prompt;
    poConfigFile file(DataPath("include_main.cfg"));
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(Keyword(file), "First");
    ASSERT_TRUE(file.ReadLine());
    // The accessors answer for the included file's line.
    EXPECT_EQ(Keyword(file), "Inner");
    EXPECT_EQ(file.GetItemType(0), poCONFIG_ITEM_INT);
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(Keyword(file), "InnerReal");
    EXPECT_FLOAT_EQ(file.GetReal(0), 2.5f);
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(Keyword(file), "Last");
    EXPECT_EQ(file.GetInt(0), 3);
    EXPECT_FALSE(file.ReadLine());
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

// A repeated include is no cycle as long as the first reading of the file has ended before the
// second begins, so all its lines come twice.
TEST(ConfigFile, SameFileMayBeIncludedTwiceInARow)
{
    luScriptedPrompt prompt;
    poConfigFile file(DataPath("include_twice.cfg"));
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"First 1", "Inner 2", "InnerReal 2", "Inner 2",
                                                    "InnerReal 2", "Last 3"}));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST(ConfigFile, ErrorInsideIncludeEndsOnlyTheInclude)
{
    luScriptedPrompt prompt;
    poConfigFile file(DataPath("include_broken.cfg"));
    // The error in the included file drops the rest of that file, yet ReadLine does not return
    // false for it: the next entry comes from the including file. Only an error in the outermost
    // file ends the reading.
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"Before 1", "Good 1", "After 3"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    // The included file's own line and path; its name is joined to the
    // including file's folder with "//" and its backslashes turned.
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 4));
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message,
              wxString(POLTRA_TEST_DATA_DIR) + "/ConfigFile//sub/broken.txt");
}

TEST(ConfigFile, MissingIncludeIsReportedAndReadingGoesOn)
{
    luScriptedPrompt prompt;
    const wxString path = DataPath("include_missing.cfg");
    poConfigFile file(path);
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"Before 1", "After 3"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    // The position is that of the include line in the including file, and the message names that
    // file, not the one that was not found.
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 1, "Unable to open include file"));
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
}

TEST(ConfigFile, IncludeLineWithoutTextIsSkippedSilently)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    // Four includes that name nothing: no items at all, a number, an empty first item, and an
    // equal sign with nothing after it. The "x" in the third is not used, because only the first
    // item counts.
    poConfigFile file(
        folder.Put("plain.cfg", "#include\n#include = 5\n#include = ,x\n#include=\nKey = 1\n"));
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"Key 1"}));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST(ConfigFile, IncludeCycleIsReportedAndBroken)
{
    luScriptedPrompt prompt;
    poConfigFile file(DataPath("cycle_a.cfg"));
    // The second file tries to include the first while that is still open. This one include is
    // refused and reported, then the rest of both files is read, innermost first.
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"A 1", "B 1", "B 2", "A 2"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 1, "Recursive include"));
    EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.EndsWith("/cycle_b.cfg"));
}

TEST(ConfigFile, FileIncludingItselfIsReported)
{
    luScriptedPrompt prompt;
    const wxString path = DataPath("self_include.cfg");
    poConfigFile file(path);
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"Self 1"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(1, 1, "Recursive include"));
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
}

TEST(ConfigFile, IncludesNestedDeeperThanSixteenAreRefused)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    // Files exist well past the limit, so the refused include names a real file and the message
    // can come only from the depth check, not from a missing file.
    for (int level = 0; level <= 20; ++level)
        folder.Put(
            wxString::Format("level%d.cfg", level),
            wxString::Format("Level = %d\n#include = level%d.cfg\n", level, level + 1).ToStdString());
    poConfigFile file(folder.GetPath() + "/level0.cfg");

    std::vector<wxString> expected;
    for (int level = 0; level <= poConfigFile::kMaxIncludeDepth; ++level)
        expected.push_back(wxString::Format("Level %d", level));
    EXPECT_EQ(ReadAll(file), expected);
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 1, "Include nested too deeply"));
    EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.EndsWith("/level16.cfg"));
}

TEST(ConfigFile, FileOpenedByBareNameFindsIncludesBesideIt)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    folder.Put("outer.cfg", "#include = inner.cfg\n");
    folder.Put("inner.cfg", "Inner = 2\n");
    // The working directory belongs to the whole process, so it is kept here and put back before
    // the checks and before the temporary folder is removed.
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(folder.GetPath()));
    std::vector<wxString> lines;
    {
        poConfigFile file("outer.cfg");
        lines = ReadAll(file);
    }
    wxSetWorkingDirectory(before);
    EXPECT_EQ(lines, (std::vector<wxString>{"Inner 2"}));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST(ConfigFile, LineLongerThanTheBufferIsAnError)
{
    struct Case
    {
        size_t m_Length;
        bool m_Read;
    };
    // The cases sit on both sides of the limit: 130 characters fit and 131 do not.
    for (const Case& c : {Case{130, true}, Case{131, false}, Case{200, false}})
    {
        SCOPED_TRACE(c.m_Length);
        TempFolder folder;
        luScriptedPrompt prompt;
        // "Key = " takes six characters, so the line is exactly m_Length long without its line
        // end.
        const std::string line = "Key = " + std::string(c.m_Length - 6, 'x');
        const wxString path = folder.Put("long.cfg", "First = 1\n" + line + "\nLast = 2\n");
        poConfigFile file(path);

        ASSERT_TRUE(file.ReadLine());
        ASSERT_EQ(file.ReadLine(), c.m_Read);
        if (c.m_Read)
        {
            EXPECT_EQ(wxString(file.GetString(0)), wxString(c.m_Length - 6, 'x'));
            EXPECT_TRUE(prompt.GetQuestions().empty());
            continue;
        }
        ASSERT_EQ(prompt.GetQuestions().size(), 1u);
        // The column is that of the first character that no longer fits, 131, for the
        // 200-character line as well.
        EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 131, "Line too long"));
        EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
    }
}

// Counts what reaches the log, which a GUI program would show in a box.
class CountingLog : public wxLog
{
public:
    int m_Count = 0;

protected:
    // wxLog passes its records through this function; overriding it counts them and prints
    // nothing.
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++m_Count; }
};

TEST(ConfigFile, EmptyOrMissingFileEndsAtOnceWithoutMessages)
{
    TempFolder folder;
    const wxString empty = DataPath("empty.cfg");
    const wxString commentsOnly = folder.Put("comments.cfg", "// nothing\n\n   \n");
    const wxString missing = folder.GetPath() + "/missing.cfg";
    struct Case
    {
        wxString m_Path;
        bool m_Opened;
    };
    for (const Case& c : {Case{empty, true}, Case{commentsOnly, true}, Case{missing, false}, Case{"", false}})
    {
        SCOPED_TRACE(c.m_Path);
        luScriptedPrompt prompt;
        // SetActiveTarget does not take over the old target but returns it, so the test owns its
        // log and deletes it below. The checks up to there are EXPECTs: an early return would
        // leave wxLog pointing at this test's target.
        CountingLog* log = new CountingLog;
        wxLog* before = wxLog::SetActiveTarget(log);
        {
            // The inner block destroys the reader before the log is flushed, so anything logged
            // while it closes is counted too.
            poConfigFile file(c.m_Path);
            EXPECT_EQ(file.IsOpened(), c.m_Opened);
            EXPECT_FALSE(file.ReadLine());
            EXPECT_EQ(file.GetItemCount(), 0);
        }
        wxLog::FlushActive();
        // The former target goes back before the counting one is deleted; wxLog must not hold a
        // deleted target.
        wxLog::SetActiveTarget(before);
        EXPECT_EQ(log->m_Count, 0);
        delete log;
        EXPECT_TRUE(prompt.GetQuestions().empty());
    }
}

TEST(ConfigFile, EncodingAndLineEndsAreDetected)
{
    struct Case
    {
        const char* m_Behaviour;
        std::string m_Bytes;
    };
    // All three hold the same two entries. The UTF-16 text contains zero bytes, so its length is
    // given: 2 bytes of mark and 22 characters of 2 bytes, 11 for each line with its line feed.
    // Without the length the string would end at the first zero.
    const Case kCases[] = {
        {"UTF-8 with byte-order mark and CRLF", "\xEF\xBB\xBFKey = Gr\xC3\xBCn\r\nLast = \"x\"\r\n"},
        {"UTF-8 without mark", "Key = Gr\xC3\xBCn\nLast = \"x\"\n"},
        {"UTF-16 little-endian with mark",
         std::string("\xFF\xFE"
                     "K\0e\0y\0 \0=\0 \0G\0r\0\xFC\0n\0\n\0L\0a\0s\0t\0 \0=\0 \0\"\0x\0\"\0\n\0",
                     2 + 2 * 22)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Behaviour);
        TempFolder folder;
        luScriptedPrompt prompt;
        poConfigFile file(folder.Put("enc.cfg", c.m_Bytes));
        ASSERT_TRUE(file.ReadLine());
        EXPECT_EQ(Keyword(file), "Key");
        // For the CRLF case this also shows that the carriage return is not kept at the end of a
        // bare text.
        EXPECT_EQ(wxString(file.GetString(0)), wxString(L"Gr\u00FCn"));
        ASSERT_TRUE(file.ReadLine());
        EXPECT_EQ(Keyword(file), "Last");
        EXPECT_EQ(wxString(file.GetString(0)), "x");
        EXPECT_FALSE(file.ReadLine());
        EXPECT_TRUE(prompt.GetQuestions().empty());
    }
}
} // namespace

// Only a regular file of a sane size is read: an include that names a
// folder, a FIFO, a device or a huge file is reported like one that cannot
// be opened and reading goes on, without asking for the folder's "size",
// waiting on the FIFO or loading the huge file.
TEST(ConfigFile, IncludeOfSomethingOtherThanAFileIsReportedAndReadingGoesOn)
{
    struct Case
    {
        const char* m_Behaviour;
        const char* m_Include;
        const char* m_Detail;
    };
    const Case kCases[] = {
        {"folder", "folder", "Include is not a file"},
        {"FIFO with no writer", "fifo", "Include is not a file"},
        {"character device", "/dev/null", "Include is not a file"},
        {"file above the size limit", "huge.cfg", "Include file too large"},
        {"missing file", "missing.cfg", "Unable to open include file"},
    };
    TempFolder folder;
    ASSERT_TRUE(wxFileName::Mkdir(folder.GetPath() + "/folder", 0700));
    // With no writer, opening a FIFO for reading normally blocks, so a reader that opened it first
    // and checked later would hang here.
    ASSERT_EQ(mkfifo((folder.GetPath() + "/fifo").fn_str(), 0600), 0);
    // A sparse file: its size costs no disk space.
    const wxString huge = folder.Put("huge.cfg", "Inner = 2\n");
    // One byte above the limit. The file begins with a valid entry, which must not turn up in the
    // result.
    ASSERT_EQ(truncate(huge.fn_str(), static_cast<off_t>(poConfigFile::kMaxFileSize + 1)), 0);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Behaviour);
        luScriptedPrompt prompt;
        // An absolute name is joined to the folder with "//", which still
        // names it.
        const std::string include =
            c.m_Include[0] == '/' ? std::string("../../..") + c.m_Include : c.m_Include;
        // The three ".." lead to the root from a folder at most three levels deep, such as /tmp/x,
        // because ".." at the root stays there; a deeper temporary folder would make this case
        // name another path.
        const wxString path = folder.Put("main.cfg", "Before = 1\n#include = " + include + "\nAfter = 3\n");
        poConfigFile file(path);
        EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"Before 1", "After 3"}));
        ASSERT_EQ(prompt.GetQuestions().size(), 1u);
        EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 1, c.m_Detail));
        EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
    }
}

// The file the caller names is held to the same rule, and like a missing
// file it reads as empty without a message.
TEST(ConfigFile, FolderOrFifoOpenedDirectlyReadsAsEmpty)
{
    TempFolder folder;
    const wxString fifo = folder.GetPath() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    // /dev/zero has no end, so reading it through would never finish.
    for (const wxString& path : {folder.GetPath(), fifo, wxString("/dev/zero")})
    {
        SCOPED_TRACE(path);
        luScriptedPrompt prompt;
        poConfigFile file(path);
        EXPECT_FALSE(file.IsOpened());
        EXPECT_FALSE(file.ReadLine());
        EXPECT_TRUE(prompt.GetQuestions().empty());
    }
}

// Files written on Windows in its 8-bit code page read as that code page,
// also in the bytes 0x80 to 0x9F where it differs from ISO 8859-1.
TEST(ConfigFile, TextThatIsNotUtf8ReadsAsWindows1252)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    // The curly quotes of the code page are ordinary characters: they stay in the item and do not
    // delimit it as a plain double quote would.
    poConfigFile file(folder.Put("cp.cfg", "Key = \x80 5, Gr\xFCn \x93x\x94\r\n"));
    ASSERT_TRUE(file.ReadLine());
    EXPECT_EQ(file.GetText(0), wxString(L"\u20AC 5"));
    EXPECT_EQ(file.GetText(1), wxString(L"Gr\u00FCn \u201Cx\u201D"));
    EXPECT_FALSE(file.ReadLine());
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

// Bytes in UTF-8's form for a surrogate half or for a character past
// U+10FFFF (a library fetched from another machine may hold them) are no
// UTF-8: the file reads in the Windows code page, every byte a character.
TEST(ConfigFile, TheFormsOfNoCharacterReadAsWindows1252)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    poConfigFile file(folder.Put("forms.cfg", "Key = a\xED\xA0\x80, \xF4\xA9\xA9\xA7\n"));
    ASSERT_TRUE(file.ReadLine());
    // Three bytes follow the "a" and three characters are expected. 0xED and 0xA0 keep their
    // values, while 0x80 becomes the euro sign, which tells the Windows code page from ISO 8859-1.
    EXPECT_EQ(file.GetText(0), wxString(L"a\u00ED\u00A0\u20AC"));
    EXPECT_EQ(file.GetText(1), wxString(L"\u00F4\u00A9\u00A9\u00A7"));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

// A zero byte is no text: the file is reported once and read no further,
// instead of items that end early at it.
TEST(ConfigFile, ZeroByteIsReportedAndEndsTheFile)
{
    TempFolder folder;
    luScriptedPrompt prompt;
    const wxString path = folder.Put("nul.cfg", std::string("First = 1\nKey = ab\0cd\nLast = 2\n", 31));
    poConfigFile file(path);
    EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"First 1"}));
    ASSERT_EQ(prompt.GetQuestions().size(), 1u);
    EXPECT_EQ(prompt.GetQuestions()[0].m_Caption, Caption(2, 9, "Illegal character"));
    EXPECT_EQ(prompt.GetQuestions()[0].m_Message, path);
}

// A position taken while reading, inside an include, brings a new reader
// of the same files back to the line after it, and on into the including
// file after the include; quiet, a second reading reports nothing.
TEST(ConfigFile, SeekReturnsToAPositionInsideAnInclude)
{
    TempFolder folder;
    folder.Put("sub/inner.cfg", "A = 1\nB = 2\nKey = 3\n");
    // The last line is faulty on purpose, with text after a closing quote, so that the quiet
    // reading has an error to keep silent about.
    const wxString main =
        folder.Put("main.cfg", "First = 0\n#include = \"sub\\inner.cfg\"\nAfter = 4\nLast = \"x\" y\n");
    std::vector<int> position;
    {
        luScriptedPrompt prompt;
        poConfigFile file(main);
        // Stops with the line "B = 2" as the current one, inside the include.
        while (file.ReadLine() && Keyword(file) != "B")
            ;
        position = file.GetPosition();
        EXPECT_TRUE(file.GetCurrentPath().EndsWith("inner.cfg"));
        EXPECT_EQ(file.GetIncludePaths().size(), 1u);
    }
    // One number per open file, counted from 0: the include is the second line of the outer file,
    // and B the second line of the inner one.
    EXPECT_EQ(position, (std::vector<int>{1, 1}));
    luScriptedPrompt prompt;
    poConfigFile again(main);
    again.SetQuiet(true);
    ASSERT_TRUE(again.Seek(position));
    // Reading resumes after B, not at it, and the rest of the outer file follows. The faulty last
    // line ends it without an entry.
    EXPECT_EQ(ReadAll(again), (std::vector<wxString>{"Key 3", "After 4"}));
    EXPECT_TRUE(prompt.GetQuestions().empty());

    poConfigFile stale(main);
    stale.SetQuiet(true);
    EXPECT_FALSE(stale.Seek({0, 1}));
    EXPECT_FALSE(stale.ReadLine());
}

// A library copied from another machine arrives as one flat folder: an
// include written with a sub-folder ("Sub\inner.cfg", and inside it
// "deeper/last.cfg", relative to Sub) is found by its file name beside the
// file that was opened. Where the named file exists it is the one read.
TEST(ConfigFile, IncludeMissingAtItsPathIsFoundByItsNameBesideTheOpenedFile)
{
    const std::string main = "First = 0\n#include = \"Sub\\inner.cfg\"\nLast = 9\n";
    const std::string inner = "Inner = 1\n#include = \"deeper/last.cfg\"\n";
    TempFolder server;
    server.Put("Sub/inner.cfg", inner);
    server.Put("Sub/deeper/last.cfg", "A = 2\n");
    // A decoy beside the opened file: were names looked up there first, "Never 7" would appear in
    // place of the lines from Sub.
    server.Put("inner.cfg", "Never = 7\n");
    TempFolder flat;
    flat.Put("inner.cfg", inner);
    flat.Put("last.cfg", "A = 2\n");
    for (const TempFolder* folder : {&server, &flat})
    {
        SCOPED_TRACE(folder == &server ? "as written" : "flat");
        luScriptedPrompt prompt;
        poConfigFile file(folder->Put("main.cfg", main));
        // Both layouts must give the same entries. In the flat one, last.cfg is looked for beside
        // the opened main.cfg after "deeper/last.cfg" is not found.
        EXPECT_EQ(ReadAll(file), (std::vector<wxString>{"First 0", "Inner 1", "A 2", "Last 9"}));
        EXPECT_TRUE(prompt.GetQuestions().empty());
        // The paths must be those of the files really read; in the flat folder the paths as
        // written do not exist, which the next two checks would show.
        ASSERT_EQ(file.GetIncludePaths().size(), 2u);
        EXPECT_TRUE(wxFileName::FileExists(file.GetIncludePaths()[0]));
        EXPECT_TRUE(wxFileName::FileExists(file.GetIncludePaths()[1]));
    }
}
