/*
 * Checks the conversion between the typed texts of a manufacturer-specific parameter and its bytes
 * on the wire. An entry holds what the device declared and may point to a library definition;
 * where one is set, its field list decides the rows and widths, otherwise the declared type and
 * size do. The request tests pass type and text pairs through BuildRequest and compare the
 * big-endian bytes, while the response tests feed bytes to ReadResponse for display or to
 * ReadFieldValues for keeping. Refusals surface as message boxes, which a scripted prompt counts.
 */
#include "common/RDM/poManSpecificPidValues.h"

#include "common/RDM/poPackManSpecificFieldValue.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using V = poManSpecificPidValues;

// Leaves m_Definition unset, so the entry is read by its declared type and size until a test
// attaches a library definition. The default bounds span the whole uint16 range.
poRdmManSpecificPid Declared(uint8_t type, uint8_t size, int32_t minimum = 0, int32_t maximum = 65535)
{
    poRdmManSpecificPid entry;
    entry.m_Pid = 0x8100;
    entry.m_DataType = type;
    entry.m_DataSize = size;
    entry.m_CommandClass = 3;
    entry.m_Min = minimum;
    entry.m_Max = maximum;
    return entry;
}

// The list takes ownership of the new field. A maxSize of -1 equals the field's own default and
// sets no limit of its own on a text.
void AddField(poRdmLibManSpecificParameterFieldList& list, poRdmManSpecificFieldType type, int maxSize = -1)
{
    list.emplace_back(new poRdmLibManSpecificParameterField);
    list.back()->m_Type = type;
    list.back()->m_MaxSize = maxSize;
}

// Puts a marker in place of each row that is not to be shown, so a comparison can tell a row left
// as it was from a row set to an empty text.
std::vector<std::string> Shown(const V::Display& display)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < display.m_Texts.size(); ++i)
        texts.push_back(display.m_Shown[i] ? display.m_Texts[i].ToStdString() : std::string("<kept>"));
    return texts;
}
} // namespace

TEST(ManSpecificPidValues, RowsFollowTheLibraryOrTheDeclaredTypeAndSize)
{
    struct Case
    {
        uint8_t m_Type;
        uint8_t m_Size;
        int m_Rows;
    };
    // Types 1 and 2 take one row whatever the size. The numeric types divide the size by their
    // width and drop the remainder: 5 bytes of type 6 give 5 / 2 = 2 rows, and 3 bytes of type 8
    // are less than one 4-byte value and give none. Types 0 and 9 have no rows.
    const Case kCases[] = {
        {1, 9, 1}, {2, 32, 1}, {3, 3, 3}, {4, 1, 1}, {5, 4, 2}, {6, 5, 2}, {7, 8, 2}, {8, 3, 0}, {0, 4, 0}, {9, 4, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(static_cast<int>(c.m_Type));
        EXPECT_EQ(c.m_Rows, V::CountRows(Declared(c.m_Type, c.m_Size)));
    }
    poRdmLibManSpecificParameter definition;
    AddField(definition.m_GetResponse, poRDM_FIELD_UINT8);
    AddField(definition.m_SetRequest, poRDM_FIELD_UINT8);
    AddField(definition.m_SetRequest, poRDM_FIELD_UINT8);
    AddField(definition.m_SetRequest, poRDM_FIELD_UINT8);
    // By itself this declaration gives 4 / 2 = 2 rows, and the definition's response list has one
    // field. The expected 3 comes from the three request fields, so a count taken from the
    // response list alone would be too small.
    poRdmManSpecificPid entry = Declared(5, 4);
    entry.m_Definition = &definition;
    EXPECT_EQ(3, V::CountRows(entry));
}

TEST(ManSpecificPidValues, RequestsCarryTheFieldsOneAfterAnotherUpToTheLastValue)
{
    luScriptedPrompt prompt;
    // The widths are 2 + 1 + 4 + 4 = 11 bytes, which is the length of the complete request below.
    poRdmLibManSpecificParameter mixed;
    AddField(mixed.m_SetRequest, poRDM_FIELD_UINT16);
    AddField(mixed.m_SetRequest, poRDM_FIELD_UINT8);
    AddField(mixed.m_SetRequest, poRDM_FIELD_STRING, 4);
    AddField(mixed.m_SetRequest, poRDM_FIELD_INT32);
    // The device declared 1 byte: the library's fields still go whole.
    poRdmManSpecificPid library = Declared(3, 1);
    library.m_Definition = &mixed;
    // Nothing declared at all.
    poRdmManSpecificPid undeclared;
    undeclared.m_Pid = 0x8101;
    undeclared.m_Definition = &mixed;

    struct Case
    {
        const char* m_Name;
        const poRdmManSpecificPid* m_Entry;
        bool m_FromLibrary;
        std::vector<V::Field> m_Fields;
        bool m_Ok;
        std::vector<uint8_t> m_Wire;
    };
    const poRdmManSpecificPid words = Declared(5, 4);
    // 772 is 3 * 256 + 4, hence the bytes 03 04. In the complete request "AB" is filled up with
    // zeros to its maximum size of 4, so the last field starts at byte 7 whatever the length of
    // the text. Without a definition the declared size is the limit: a third word would start at
    // byte 4 of 4 and is refused.
    const Case kCases[] = {
        {"word then byte", &library, true, {{5, "772"}, {3, "9"}}, true, {0x03, 0x04, 0x09}},
        {"all four fields",
         &undeclared,
         true,
         {{5, "1"}, {3, "2"}, {2, "AB"}, {8, "-2"}},
         true,
         {0x00, 0x01, 0x02, 'A', 'B', 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"a field of no data adds nothing", &library, true, {{5, "1"}, {0, ""}}, true, {0x00, 0x01}},
        {"device row 2", &words, false, {{5, "0"}, {5, "772"}}, true, {0x00, 0x00, 0x03, 0x04}},
        {"device row beyond the declared size", &words, false, {{5, "0"}, {5, "0"}, {5, "1"}}, false, {}},
        {"refused text", &words, false, {{5, "x"}}, false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        // The stale byte shows that BuildRequest replaces the contents of the vector; if it
        // appended, each successful case would start with 0xEE.
        std::vector<uint8_t> bytes = {0xEE};
        EXPECT_EQ(c.m_Ok, V::BuildRequest(*c.m_Entry, c.m_FromLibrary, c.m_Fields, &bytes));
        if (c.m_Ok)
        {
            EXPECT_EQ(c.m_Wire, bytes);
        }
    }
    // Only the refusals spoke: no warning for bounds the device never declared.
    EXPECT_EQ(2u, prompt.CountKind("message"));
}

TEST(ManSpecificPidValues, RequestsNeverExceedWhatAnRdmMessageCarries)
{
    luScriptedPrompt prompt;
    poRdmLibManSpecificParameter text;
    AddField(text.m_SetRequest, poRDM_FIELD_STRING);
    poRdmManSpecificPid entry = Declared(2, 255);
    entry.m_Definition = &text;
    std::vector<uint8_t> bytes;
    // The field has no maximum size and the 400 characters exceed even the declared 255 bytes, so
    // the cut comes from the message limit. A text that is too long is shortened and still counts
    // as success, unlike a number that does not fit.
    ASSERT_TRUE(V::BuildRequest(entry, true, {{2, wxString('x', 400)}}, &bytes));
    EXPECT_EQ(kRdmMaxParameterData, bytes.size());
}

TEST(ManSpecificPidValues, ResponsesShowOnlyTheValuesInsideTheirData)
{
    poRdmLibManSpecificParameter labelled;
    AddField(labelled.m_GetResponse, poRDM_FIELD_UINT8);
    // Values and names are parallel lists: the value at a position belongs to the name at the same
    // position, so both must grow together.
    labelled.m_GetResponse[0]->m_LabelValues = {0, 1};
    labelled.m_GetResponse[0]->m_LabelNames.Add("Off");
    labelled.m_GetResponse[0]->m_LabelNames.Add("On");
    AddField(labelled.m_GetResponse, poRDM_FIELD_BOOL);
    poRdmManSpecificPid library = Declared(3, 2);
    library.m_Definition = &labelled;

    struct Case
    {
        const char* m_Name;
        poRdmManSpecificPid m_Entry;
        std::vector<uint8_t> m_Data;
        std::vector<std::string> m_Shown;
        bool m_Undefined;
    };
    // A row needs all of its bytes: with three bytes the second word has only 0x03 and stays as it
    // was. Bytes after the declared size are ignored, such as the 0x09 after two words and the 'C'
    // after four bytes of text. In the library cases 0x07 has no label and falls back to its
    // number, while 0x02 is neither 0 nor 1, so the BOOL row is left alone.
    const Case kCases[] = {
        {"two words", Declared(5, 4), {0x01, 0x02, 0x03, 0x04}, {"258", "772"}, false},
        {"a short answer", Declared(5, 4), {0x01, 0x02, 0x03}, {"258", "<kept>"}, false},
        {"an empty answer", Declared(5, 4), {}, {"<kept>", "<kept>"}, false},
        {"an overlong answer", Declared(6, 4), {0xFF, 0xFE, 0x00, 0x02, 0x09}, {"-2", "2"}, false},
        {"signed bytes", Declared(4, 2), {0x80, 0x7F}, {"-128", "127"}, false},
        {"double words", Declared(7, 8), {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}, {"4294967295", "2147483648"},
         false},
        {"signed double word", Declared(8, 4), {0xFF, 0xFF, 0xFF, 0xFE}, {"-2"}, false},
        {"a bit field", Declared(1, 1), {0x01}, {"1"}, false},
        {"a bit field of another byte", Declared(1, 1), {0x05}, {"<kept>"}, false},
        {"text keeps the printable characters", Declared(2, 4), {'A', 0x00, 'B', 0x7F, 'C'}, {"AB"}, false},
        {"labels, then the declared type; on and off", library, {0x01, 0x01}, {"On", "Enabled"}, false},
        {"no label for the byte", library, {0x07, 0x02}, {"7", "<kept>"}, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        // The display is expected to hold one text for each of these rows even when the answer is
        // empty, so the row count comes from the entry and not from the length of the data.
        const int rows = V::CountRows(c.m_Entry);
        luExactBytes data(c.m_Data);
        const V::Display display = V::ReadResponse(c.m_Entry, rows, data.Data(), data.Size());
        EXPECT_EQ(c.m_Shown, Shown(display));
        EXPECT_EQ(c.m_Undefined, display.m_UndefinedType);
    }
    // A type that is not defined is flagged once, whatever the rows.
    poRdmLibManSpecificParameter three;
    for (int k = 0; k < 3; ++k)
        AddField(three.m_GetResponse, poRDM_FIELD_UINT8);
    // This entry keeps its default data type. The flag is raised and no row is shown although the
    // library names three UINT8 fields and the answer has a byte for each.
    poRdmManSpecificPid undefined;
    undefined.m_Definition = &three;
    const uint8_t answer[] = {1, 2, 3};
    const V::Display display = V::ReadResponse(undefined, 3, answer, sizeof answer);
    EXPECT_TRUE(display.m_UndefinedType);
    EXPECT_EQ(std::vector<std::string>({"<kept>", "<kept>", "<kept>"}), Shown(display));
}

TEST(ManSpecificPidValues, DeviceRowsSentAsOtherTypesFollowOneAnotherWithoutOverlap)
{
    luScriptedPrompt prompt;
    struct Case
    {
        const char* m_Name;
        poRdmManSpecificPid m_Entry;
        std::vector<V::Field> m_Fields;
        bool m_Ok;
        std::vector<uint8_t> m_Wire;
    };
    // A row starts where the rows before it end, not at its number times its own width. In the
    // second case the word follows a single byte and so starts at byte 1; a multiple of its width
    // would put it at byte 2 and leave a gap.
    const Case kCases[] = {
        {"a double word, then a byte", Declared(3, 6), {{7, "1"}, {3, "2"}}, true, {0x00, 0x00, 0x00, 0x01, 0x02}},
        {"a byte, then a word", Declared(5, 4), {{3, "1"}, {5, "772"}}, true, {0x01, 0x03, 0x04}},
        {"words as declared", Declared(5, 4), {{5, "1"}, {5, "772"}}, true, {0x00, 0x01, 0x03, 0x04}},
        // Row 1 as a double word fills the 4 declared bytes: row 2 has no
        // room left and is refused, never written over row 1.
        {"no room after a double word", Declared(3, 4), {{7, "1"}, {3, "2"}}, false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(c.m_Ok, V::BuildRequest(c.m_Entry, false, c.m_Fields, &bytes));
        if (c.m_Ok)
        {
            EXPECT_EQ(c.m_Wire, bytes);
        }
    }
    EXPECT_EQ(1u, prompt.CountKind("message"));
}

TEST(ManSpecificPidValues, AnAnswerKeepsEveryFieldForAProfile)
{
    poRdmLibManSpecificParameter pair;
    AddField(pair.m_GetResponse, poRDM_FIELD_UINT8);
    AddField(pair.m_GetResponse, poRDM_FIELD_UINT8);
    AddField(pair.m_SetRequest, poRDM_FIELD_UINT8);
    AddField(pair.m_SetRequest, poRDM_FIELD_UINT8);
    poRdmLibManSpecificParameter mixed;
    AddField(mixed.m_GetResponse, poRDM_FIELD_UINT16);
    AddField(mixed.m_GetResponse, poRDM_FIELD_INT8);
    AddField(mixed.m_GetResponse, poRDM_FIELD_STRING, 4);
    AddField(mixed.m_GetResponse, poRDM_FIELD_BOOL);
    poRdmManSpecificPid pairEntry = Declared(3, 2);
    pairEntry.m_Definition = &pair;
    // The definition's response fields take 2 + 1 + 4 + 1 = 8 bytes. The single declared byte must
    // not shorten them.
    poRdmManSpecificPid mixedEntry = Declared(3, 1);
    mixedEntry.m_Definition = &mixed;

    struct Case
    {
        const char* m_Name;
        const poRdmManSpecificPid m_Entry;
        std::vector<uint8_t> m_Data;
        std::vector<std::string> m_Values;
    };
    // The values are plain: a BOOL gives "1" here, where the display shows a word. A number cut
    // off by a short answer ends the list instead of adding an empty entry, but a text of no bytes
    // is still one value. An undefined type gives an empty list.
    const Case kCases[] = {
        {"two bytes", pairEntry, {0x05, 0x06}, {"5", "6"}},
        {"a short answer keeps what it holds", pairEntry, {0x05}, {"5"}},
        {"mixed fields one after another",
         mixedEntry,
         {0x01, 0x02, 0xFF, 'A', 'B', 0x00, 0x00, 0x01},
         {"258", "-1", "AB", "1"}},
        {"declared words", Declared(5, 4), {0x01, 0x02, 0x03, 0x04}, {"258", "772"}},
        {"declared text", Declared(2, 8), {'A', 'B', 'C'}, {"ABC"}},
        {"an empty text is a value", Declared(2, 8), {}, {""}},
        {"an undefined type", Declared(0, 4), {0x01}, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        std::vector<std::string> values;
        // For the case without data the vector may hand over a null pointer, so the reader has to
        // go by the size.
        for (const wxString& value : V::ReadFieldValues(c.m_Entry, c.m_Data.data(), c.m_Data.size()))
            values.push_back(value.ToStdString());
        EXPECT_EQ(c.m_Values, values);
    }
    // With a definition the types come from its request fields. Without one the declared type is
    // repeated for each row, here 4 / 2 = 2 times.
    EXPECT_EQ(std::vector<int>({3, 3}), V::SetFieldTypes(pairEntry));
    EXPECT_EQ(std::vector<int>({5, 5}), V::SetFieldTypes(Declared(5, 4)));
    EXPECT_TRUE(V::SetFieldTypes(Declared(0, 4)).empty());
}

TEST(ManSpecificPidValues, AProfileKeepsNoTextInTheFormOfNoCharacter)
{
    // UTF-8's form for a surrogate half or for a character past U+10FFFF
    // is no UTF-8: no text is kept, as for other bytes that are not UTF-8.
    const std::vector<uint8_t> kTexts[] = {
        {'a', 0xED, 0xA0, 0x80}, {0xF4, 0xA9, 0xA9, 0xA7}, {'a', 0xFF, 'b', 'c'}};
    // One bad sequence drops the whole text: the leading 'a' is not kept either. The result is
    // still one empty value and not an empty list, so the field keeps its place.
    for (const std::vector<uint8_t>& text : kTexts)
    {
        luExactBytes data(text);
        EXPECT_EQ(std::vector<wxString>{wxString()},
                  V::ReadFieldValues(Declared(2, 4), data.Data(), data.Size()));
    }
    // The counterpart that is kept: C3 BC is a complete two-byte character, and the zero that
    // fills the fourth byte does not become part of the text.
    luExactBytes good(std::vector<uint8_t>{'G', 0xC3, 0xBC, 0x00});
    EXPECT_EQ(std::vector<wxString>{wxString::FromUTF8("G\xC3\xBC")},
              V::ReadFieldValues(Declared(2, 4), good.Data(), good.Size()));
}
