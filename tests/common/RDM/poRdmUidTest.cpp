/*
 * Checks that the three forms of an RDM UID, six bytes, a 48-bit number and a text with an
 * optional sub-device, convert into each other without loss. The first test drives one table
 * through both directions, the second gives the parser stored texts to accept or refuse, and the
 * last settles which numbers name a single device.
 */
#include "common/RDM/poRdmUid.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RdmUid, BytesNumberAndTextAgree)
{
    struct Case
    {
        uint8_t bytes[6];
        uint64_t number;
        int subDevice;
        const char* text;
    };
    // The first byte is the highest: 4C 53 becomes the top 16 bits of the number and the text
    // before the dash. Sub-device 0 is written by leaving the suffix out; 512 must pass, while 513
    // is refused below.
    const Case kCases[] = {
        {{0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD}, 0x4C530000ABCDull, 0, "4C53-0000ABCD"},
        {{0x4C, 0x53, 0x12, 0x34, 0x56, 0x78}, 0x4C5312345678ull, 2, "4C53-12345678 - 2"},
        {{0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, 0x000080000000ull, 512, "0000-80000000 - 512"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 0xFFFFFFFFFFFEull, 0, "FFFF-FFFFFFFE"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.number, poRdmUid::ToNumber(c.bytes));
        uint8_t back[6] = {};
        poRdmUid::FromNumber(c.number, back);
        EXPECT_EQ(0, std::memcmp(c.bytes, back, 6));
        EXPECT_EQ(c.text, poRdmUid::FormatText(c.bytes, c.subDevice));
        EXPECT_EQ(c.text, poRdmUid::FormatNumber(c.number, c.subDevice));
        uint64_t number = 0;
        // Starts at -1 so that a text without a suffix has to set the 0 itself.
        int subDevice = -1;
        ASSERT_TRUE(poRdmUid::ParseText(c.text, &number, &subDevice));
        EXPECT_EQ(c.number, number);
        EXPECT_EQ(c.subDevice, subDevice);
    }
    EXPECT_EQ(0x4C53u, poRdmUid::ManufacturerId(kCases[0].bytes));
    EXPECT_EQ(0xFFFFFFFEu, poRdmUid::DeviceId(kCases[3].bytes));
}

TEST(RdmUid, StoredTextsReadWithTheirMarksAndOthersAreRefused)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint64_t number;
        int subDevice;
    };
    const Case kCases[] = {
        {"*4C53-0000ABCD", true, 0x4C530000ABCDull, 0},
        {"***4C53-0000ABCD", true, 0x4C530000ABCDull, 0},
        {"*4c53-0000abcd - 3", true, 0x4C530000ABCDull, 3},
        {"4C53-0000ABCD-3", true, 0x4C530000ABCDull, 3},
        {"4C530000ABCD", false, 0, 0},
        {"4C53-0000ABC", false, 0, 0},
        {"4C53-0000ABCDE", false, 0, 0},
        {"4C53-0000ABCD - 0", false, 0, 0},
        {"4C53-0000ABCD - 513", false, 0, 0},
        {"4C53-0000ABCD - x", false, 0, 0},
        {"4C53-0000ABCD - ", false, 0, 0},
        {"G C53-0000ABCD", false, 0, 0},
        {"*", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        // No case expects a 7, so a refused text that still wrote to an output would show.
        uint64_t number = 7;
        int subDevice = 7;
        EXPECT_EQ(c.ok, poRdmUid::ParseText(c.text, &number, &subDevice));
        EXPECT_EQ(c.ok ? c.number : 7u, number);
        EXPECT_EQ(c.ok ? c.subDevice : 7, subDevice);
    }
    EXPECT_EQ("4C53-0000ABCD - 2", poRdmUid::StripMarks("**4C53-0000ABCD - 2"));
}

TEST(RdmUid, BroadcastsAndZeroNameNoDevice)
{
    EXPECT_FALSE(poRdmUid::IsDeviceUid(0xFFFFFFFFFFFFull));
    // All ones in the lower 32 bits address all devices of one maker; one less is an ordinary
    // device.
    EXPECT_FALSE(poRdmUid::IsDeviceUid(0x4C53FFFFFFFFull));
    EXPECT_FALSE(poRdmUid::IsDeviceUid(uint64_t(0)));
    EXPECT_TRUE(poRdmUid::IsDeviceUid(0x4C53FFFFFFFEull));
    EXPECT_TRUE(poRdmUid::IsDeviceUid(0x000000000001ull));
    EXPECT_TRUE(poRdmUid::IsDeviceUid(poRdmUid::kDefaultControllerUid));
}
