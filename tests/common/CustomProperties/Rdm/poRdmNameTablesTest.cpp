/*
 * Compares the RDM name tables, and the info texts shown for devices, lamps, slots and PIDs, with
 * the expected wording for single codes and values. Many cases sit at the edge of a table, where
 * the last known code meets the first unknown one, or on the fallback for an unlisted code. The
 * text builders take plain values, so no device or grid is needed.
 */
#include "common/CustomProperties/Rdm/poRdmInfoTexts.h"
#include "common/CustomProperties/Rdm/poRdmNameTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The code is an int so that negative values and codes past the end of a table can be tried too.
struct CodeText
{
    int code;
    const char* text;
};

const poRdmNameTables& Tables()
{
    return poRdmNameTables::Get();
}
} // namespace

// The last named code is 0x1D, so 0x1E is the first that must give an empty text instead of
// reading past the table.
TEST(RdmNameTables, UnitNamesEndAfterTheLastCode)
{
    const CodeText kCases[] = {
        {0x00, ""},   {0x01, "C"},    {0x02, "V (DC)"},    {0x07, "A (AC RMS)"},
        {0x0B, "Kg"}, {0x11, "m/s2"}, {0x17, "Steradian"}, {0x1C, "Byte"},
        {0x1D, "-"},  {0x1E, ""},     {0xFF, ""},          {-1, ""},
    };
    for (const CodeText& c : kCases)
        EXPECT_EQ(c.text, Tables().GetUnitName(c.code)) << c.code;
}

// Fractions fill 0x01 to 0x0A and multiples 0x11 to 0x1A. The gap between them is tried at both of
// its ends, 0x0B and 0x10.
TEST(RdmNameTables, PrefixLettersSkipTheGapBetweenFractionsAndMultiples)
{
    const CodeText kCases[] = {
        {0x00, ""},  {0x01, "d"}, {0x03, "m"}, {0x0A, "y"}, {0x0B, ""}, {0x10, ""}, {0x11, "D"},
        {0x13, "K"}, {0x14, "M"}, {0x1A, "Y"}, {0x1B, ""},  {0x20, ""}, {-1, ""},
    };
    for (const CodeText& c : kCases)
        EXPECT_EQ(c.text, Tables().GetPrefixName(c.code)) << c.code;
}

// The high byte picks the group. 0x0510 is not listed but belongs to group 0x05 and reads "Dimmer
// Other", while 0x0B00 has no known group and reads "Not Declared".
TEST(RdmNameTables, ProductCategoriesFallBackToTheirGroupOrNotDeclared)
{
    const CodeText kCases[] = {
        {0x0100, "Fixture"},
        {0x0103, "Fixture Moving Mirror"},
        {0x0104, "Fixture Other"},
        {0x0205, "Fixture Accessory Beam"},
        {0x02FF, "Fixture Accessory Other"},
        {0x0402, "Atmospheric Pyro"},
        {0x0509, "Dimmer CS LED"},
        {0x0510, "Dimmer Other"},
        {0x05FF, "Dimmer Other"},
        {0x0A01, "Monitor Alcaline Power"},
        {0x7001, "Control Controller"},
        {0x7002, "Contorl Backup Device"},
        {0x7101, "Test Equipment"},
        {0x7102, "Test Other"},
        {0x0000, "Not Declared"},
        {0x0B00, "Not Declared"},
        {0x7FFF, "Not Declared"},
        {0xFFFF, "Not Declared"},
    };
    for (const CodeText& c : kCases)
        EXPECT_EQ(c.text, Tables().GetProductCategoryName(c.code)) << std::hex << c.code;
}

// Slot definitions have no group fallback as product categories do: 0x0210 is known, and 0x0211
// right after it is "No Definition". An unknown slot type gives an empty text.
TEST(RdmNameTables, SlotDefinitionsAndTypes)
{
    const CodeText kIds[] = {
        {0x0001, "Intensity"},     {0x0102, "Tilt"},          {0x0210, "Color Semaphore"},
        {0x0409, "Barn door"},     {0x0504, "Macro Control"}, {0x0000, "No Definition"},
        {0x0211, "No Definition"}, {0xFFFF, "No Definition"},
    };
    for (const CodeText& c : kIds)
        EXPECT_EQ(c.text, Tables().GetSlotIdName(c.code)) << std::hex << c.code;
    const CodeText kTypes[] = {
        {0x00, ""}, {0x01, "Fine"}, {0x07, "Index/Rotation"}, {0x08, ""}, {0xFF, ""},
    };
    for (const CodeText& c : kTypes)
        EXPECT_EQ(c.text, Tables().GetSlotTypeName(c.code)) << c.code;
}

TEST(RdmInfoTexts, DeviceCountersShowOnlyWhatTheModelSupports)
{
    struct Case
    {
        bool hasHours;
        int hours;
        bool hasCycles;
        int cycles;
        const char* text;
    };
    // A supported counter of -1 is shown as a padded dash, while 0 is a real count. The line break
    // belongs to the hours line and stays even when no cycles line follows.
    const Case kCases[] = {
        {false, 12, false, 3, ""},
        {true, -1, true, -1, "Device Hours: -         \nDevice Power Cycles: -         "},
        {true, 1200, true, 34, "Device Hours: 1200\nDevice Power Cycles: 34"},
        {true, 0, false, 34, "Device Hours: 0\n"},
        {false, 0, true, 7, "Device Power Cycles: 7"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.text, poRdmInfoTexts::BuildDeviceInfoText(c.hasHours, c.hours, c.hasCycles, c.cycles));
}

TEST(RdmInfoTexts, LampCountersAlwaysHaveTwoLines)
{
    EXPECT_EQ("Lamp Hours: -         \nLamp Strikes: -         ", poRdmInfoTexts::BuildLampInfoText(-1, -1));
    EXPECT_EQ("Lamp Hours: 5\nLamp Strikes: -         ", poRdmInfoTexts::BuildLampInfoText(5, -1));
    EXPECT_EQ("Lamp Hours: 0\nLamp Strikes: 99", poRdmInfoTexts::BuildLampInfoText(0, 99));
}

TEST(RdmInfoTexts, SlotLinesNameTheSlotAndItsDefault)
{
    struct Case
    {
        int offset;
        const char* label;
        int type;
        int labelId;
        bool defaultSupported;
        int defaultValue;
        const char* line;
    };
    // The offset counts from 0 and is shown from 1, so 511 reads 512. A type without a name adds
    // no comma. The default is shown in brackets only when it is supported and not negative, so 0
    // appears and -1 does not.
    const Case kCases[] = {
        {0, "Dim", 0x00, 0x0001, true, 0, "1:\tDim (0)\n"},
        {0, "", 0x00, 0x0001, true, 0, "1:\tIntensity (0)\n"},
        {0, "", 0x01, 0x0001, true, 0, "1:\tIntensity, Fine (0)\n"},
        {0, "", 0xFF, 0x0001, true, 0, "1:\tIntensity (0)\n"},
        // The label wins over the definition and the type.
        {3, "Pan fine", 0x01, 0x0101, false, 128, "4:\tPan fine\n"},
        {1, "", 0x00, 0x0101, true, -1, "2:\tPan\n"},
        {511, "", 0x00, 0x7777, false, 255, "512:\tNo Definition\n"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.line, poRdmInfoTexts::BuildSlotLine(c.offset, c.label, c.type, c.labelId,
                                                        c.defaultSupported, c.defaultValue));
}

TEST(RdmInfoTexts, PidValueIsFoundBesideItsPid)
{
    const std::vector<int> pids = {0x8001, 0x0082, 0x8005};
    // Two values stand beside three PIDs. 0x8005 is found at index 2, where the values have
    // already ended, so the lookup must check the length of both lists.
    const wxArrayString values = []
    {
        wxArrayString list;
        list.Add("On");
        list.Add("");
        return list;
    }();
    EXPECT_EQ("On", poRdmInfoTexts::FindPidValueText(pids, values, 0x8001));
    EXPECT_EQ("", poRdmInfoTexts::FindPidValueText(pids, values, 0x0082));
    EXPECT_EQ("", poRdmInfoTexts::FindPidValueText(pids, values, 0x9999));
    // A PID without a value beside it (the lists out of step) reads empty.
    EXPECT_EQ("", poRdmInfoTexts::FindPidValueText(pids, values, 0x8005));
}
