/*
 * Checks how one typed text is packed into a request buffer at the place of its field.
 * PackManSpecificFieldValue gets the entry, the text, the field index, the buffer and the type,
 * writes big-endian bytes and reports their count, or refuses with a message box. Without a
 * library definition the place is the index times the width of the type; with one it is the sum of
 * the widths of the earlier fields. A scripted prompt records the boxes, so each test can check
 * the wording or that nothing was shown.
 */
#include "common/RDM/poPackManSpecificFieldValue.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "tests/support/luScriptedPrompt.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// None of the expected packed bytes has this value, so a stray write or a missing one shows up
// when the whole buffer is compared.
constexpr uint8_t kUntouched = 0xAA;

// The entry has no definition, so message captions use its description. The data type is left at
// its default because the packer is given the type as an argument.
poRdmManSpecificPid MakeEntry(uint8_t dataSize, int32_t minimum, int32_t maximum)
{
    poRdmManSpecificPid entry;
    entry.m_Pid = 0x8001;
    entry.m_DataSize = dataSize;
    entry.m_Min = minimum;
    entry.m_Max = maximum;
    entry.m_Description = "Fan mode";
    return entry;
}

struct PackCase
{
    const char* m_Name;
    int m_Type;
    int m_Index;
    const char* m_Text;
    uint8_t m_DataSize;
    int32_t m_Min;
    // Signed for each type. The uint32 case at its top passes -1, which is read as 4294967295.
    int32_t m_Max;
    // Independent of m_Message: a value outside the PID's range but inside its type's range is
    // packed and also brings up a box.
    bool m_Ok;
    size_t m_Offset;              // where the bytes are expected
    std::vector<uint8_t> m_Bytes; // the bytes written there (their count is the size)
    const char* m_Message;        // the box shown, or null for none
};

// Two limits apply. Leaving the range of the type refuses the value, while leaving the PID's
// minimum and maximum only warns: 150 is packed as 00 96 despite a maximum of 100. The place is
// index times width, so the uint32 at index 2 would take bytes 8 to 11 of 8 and is refused. In the
// text "ABC" plus a two-byte character, a cut at 4 bytes would split that character, so only 3
// bytes are written. Type 0 succeeds with a size of 0 and ignores its text.
const PackCase kPackCases[] = {
    {"uint16 at index 1", 5, 1, "300", 8, 0, 65535, true, 2, {0x01, 0x2C}, nullptr},
    {"uint16 too big",
     5,
     1,
     "70000",
     8,
     0,
     65535,
     false,
     0,
     {},
     "Wrong Data. Data should range from 0 to 65535."},
    {"int16 inside its range", 6, 0, "-50", 8, -100, 100, true, 0, {0xFF, 0xCE}, nullptr},
    {"int16 outside the PID's range is packed after a warning",
     6,
     0,
     "150",
     8,
     -100,
     100,
     true,
     0,
     {0x00, 0x96},
     "150 is Out of Range. Data should range from -100 to 100."},
    {"string cut to the data size",
     2,
     0,
     "ABCDEFGHIJ",
     8,
     0,
     0,
     true,
     0,
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'},
     nullptr},
    {"string never cuts a character in half",
     2,
     0,
     "ABC\xC3\xA9",
     4,
     0,
     0,
     true,
     0,
     {'A', 'B', 'C'},
     nullptr},
    {"bool at index 2", 1, 2, "1", 8, 0, 1, true, 2, {0x01}, nullptr},
    {"bool of another number", 1, 0, "2", 8, 0, 1, false, 0, {}, "Wrong Data. Data should be 1 or 0."},
    {"uint8 at its top", 3, 0, "255", 8, 0, 255, true, 0, {0xFF}, nullptr},
    {"uint8 beyond its type",
     3,
     0,
     "256",
     8,
     0,
     255,
     false,
     0,
     {},
     "Wrong Data. Data should range from 0 to 255."},
    {"uint8 of no number",
     3,
     0,
     "12a",
     8,
     0,
     255,
     false,
     0,
     {},
     "Wrong Data. Data should range from 0 to 255."},
    {"uint8 of nothing", 3, 0, "", 8, 0, 255, false, 0, {}, "Wrong Data. Data should range from 0 to 255."},
    {"int8 at its bottom", 4, 3, "-128", 8, -128, 127, true, 3, {0x80}, nullptr},
    {"int8 beyond its type",
     4,
     0,
     "128",
     8,
     -128,
     127,
     false,
     0,
     {},
     "Wrong Data. Data should range from -128 to 127."},
    {"uint32 at its top, the PID's maximum read unsigned",
     7,
     1,
     "4294967295",
     8,
     0,
     -1,
     true,
     4,
     {0xFF, 0xFF, 0xFF, 0xFF},
     nullptr},
    {"uint32 below zero",
     7,
     0,
     "-1",
     8,
     0,
     -1,
     false,
     0,
     {},
     "Wrong Data. Data should range from 0 to 4294967295."},
    {"int32 at its bottom",
     8,
     0,
     "-2147483648",
     8,
     INT32_MIN,
     INT32_MAX,
     true,
     0,
     {0x80, 0x00, 0x00, 0x00},
     nullptr},
    {"int32 beyond its type",
     8,
     0,
     "2147483648",
     8,
     INT32_MIN,
     INT32_MAX,
     false,
     0,
     {},
     "Wrong Data. Data should range from -2147483648 to 2147483647."},
    {"unknown type", 9, 0, "1", 8, 0, 1, false, 0, {}, "Cannot send data, the Data Type is not defined."},
    {"no data", 0, 0, "anything", 8, 0, 0, true, 0, {}, nullptr},
    {"a field beyond the data size",
     7,
     2,
     "1",
     8,
     0,
     10,
     false,
     0,
     {},
     "Cannot send data, the Data does not fit in 8 bytes."},
    {"nothing past the 231 bytes of a message",
     3,
     231,
     "1",
     255,
     0,
     10,
     false,
     0,
     {},
     "Cannot send data, the Data does not fit in 231 bytes."},
    {"the last byte of a message", 3, 230, "7", 255, 0, 10, true, 230, {0x07}, nullptr},
};
} // namespace

TEST(PackManSpecificFieldValue, PacksEachTypeAtItsPlaceOrRefusesWithAMessage)
{
    for (const PackCase& c : kPackCases)
    {
        SCOPED_TRACE(c.m_Name);
        // A new prompt for each case keeps the boxes of earlier cases out of the count.
        luScriptedPrompt prompt;
        const poRdmManSpecificPid entry = MakeEntry(c.m_DataSize, c.m_Min, c.m_Max);
        // The buffer is the data size, with room after it that must stay
        // untouched.
        std::vector<uint8_t> buffer(c.m_DataSize + 16u, kUntouched);
        // No case expects this size, so a success that does not set it is noticed.
        size_t size = 999;
        const bool ok = PackManSpecificFieldValue(entry, wxString::FromUTF8(c.m_Text), c.m_Index,
                                                  buffer.data(), c.m_DataSize, &size, c.m_Type);
        EXPECT_EQ(c.m_Ok, ok);
        if (c.m_Message)
        {
            // This must stop the test when it fails, because the next lines read the first
            // question.
            ASSERT_EQ(1u, prompt.GetQuestions().size());
            EXPECT_EQ(c.m_Message, prompt.GetQuestions()[0].m_Message);
            EXPECT_EQ("Fan mode: 8001", prompt.GetQuestions()[0].m_Caption);
        }
        else
            EXPECT_TRUE(prompt.GetQuestions().empty());
        // For a refusal the expectation stays untouched throughout: a value that is turned down
        // must not leave a single byte behind.
        std::vector<uint8_t> expected(buffer.size(), kUntouched);
        if (ok)
        {
            EXPECT_EQ(c.m_Bytes.size(), size);
            std::copy(c.m_Bytes.begin(), c.m_Bytes.end(), expected.begin() + static_cast<long>(c.m_Offset));
        }
        EXPECT_EQ(expected, buffer);
    }
}

TEST(PackManSpecificFieldValue, FieldsOfMixedWidthsFollowOneAnother)
{
    poRdmLibManSpecificParameter definition;
    definition.m_Pid = 0x8001;
    definition.m_Name = "Fan Setup";
    const poRdmManSpecificFieldType kTypes[] = {poRDM_FIELD_UINT8, poRDM_FIELD_UINT16, poRDM_FIELD_STRING,
                                                poRDM_FIELD_INT8, poRDM_FIELD_UINT32};
    for (poRdmManSpecificFieldType type : kTypes)
    {
        definition.m_SetRequest.emplace_back(new poRdmLibManSpecificParameterField);
        definition.m_SetRequest.back()->m_Type = type;
    }
    // Index 2 is the string. Its limit of 4 turns "xyzzy" into "xyzz" and also fixes the width
    // that the later fields count on.
    definition.m_SetRequest[2]->m_MaxSize = 4;
    // The maximum lies above 65536, the largest number packed below, so no range warning disturbs
    // the check for silence.
    poRdmManSpecificPid entry = MakeEntry(16, 0, 70000);
    luScriptedPrompt prompt;
    entry.m_Definition = &definition;

    struct Field
    {
        int m_Type;
        const char* m_Text;
        size_t m_Offset;
        size_t m_Size;
    };
    // The offsets are running sums of the widths: 0, then 0 + 1 = 1, 1 + 2 = 3, 3 + 4 = 7 and 7 +
    // 1 = 8. The last field ends at byte 12, which leaves four zero bytes of the 16.
    const Field kFields[] = {
        {3, "1", 0, 1}, {5, "258", 1, 2}, {2, "xyzzy", 3, 4}, {4, "5", 7, 1}, {7, "65536", 8, 4}};
    // The five fields share one buffer, so a field that ran into its neighbour would spoil the
    // final comparison.
    std::vector<uint8_t> buffer(16, 0);
    for (size_t k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(kFields[k].m_Offset, ManSpecificFieldOffset(entry, static_cast<int>(k), kFields[k].m_Type));
        size_t size = 0;
        ASSERT_TRUE(PackManSpecificFieldValue(entry, kFields[k].m_Text, static_cast<int>(k), buffer.data(),
                                              buffer.size(), &size, kFields[k].m_Type));
        EXPECT_EQ(kFields[k].m_Size, size);
    }
    const std::vector<uint8_t> expected = {0x01, 0x01, 0x02, 'x',  'y',  'z',  'z',  0x05,
                                           0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(expected, buffer);
    EXPECT_TRUE(prompt.GetQuestions().empty());

    // A refusal names the PID by its library name.
    size_t size = 0;
    // "x" is no number for a uint8. This comes after the check for an empty prompt because the
    // same prompt records the refusal.
    EXPECT_FALSE(PackManSpecificFieldValue(entry, "x", 0, buffer.data(), buffer.size(), &size, 3));
    ASSERT_EQ(1u, prompt.GetQuestions().size());
    EXPECT_EQ("Fan Setup: 8001", prompt.GetQuestions()[0].m_Caption);
}

TEST(PackManSpecificFieldValue, TextsGoOutInUtf8AndCodePointsItCannotCarryAsQuestionMarks)
{
    luScriptedPrompt prompt;
    const poRdmManSpecificPid entry = MakeEntry(16, 0, 0);
    wxString text = wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC");
    // A lone surrogate and a number past U+10FFFF have no UTF-8 form. Each becomes a single
    // question mark, and the characters around them stay whole: 2 + 3 + 1 + 1 + 4 = 11 bytes.
    text += wxUniChar(0xD800);
    text += wxUniChar(0x110000);
    text += wxString::FromUTF8("\xF0\x9F\x92\xA1");
    std::vector<uint8_t> buffer(16, kUntouched);
    size_t size = 0;
    ASSERT_TRUE(PackManSpecificFieldValue(entry, text, 0, buffer.data(), buffer.size(), &size, 2));
    const std::vector<uint8_t> expected = {0xC3, 0xA9, 0xE2, 0x82, 0xAC, '?', '?', 0xF0, 0x9F, 0x92, 0xA1};
    // Stops the test on a wrong size, since the next line uses the size to form a range inside the
    // buffer.
    ASSERT_EQ(expected.size(), size);
    EXPECT_EQ(expected, std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(size)));
    EXPECT_TRUE(prompt.GetQuestions().empty());
}
