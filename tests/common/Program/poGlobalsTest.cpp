/*
 * Checks the default settings through the universe code that depends on them, then the matching of
 * packed IPv4 addresses against the global broadcast list, which the last test replaces and puts
 * back.
 */
#include "common/Program/poGlobals.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <gtest/gtest.h>

// What the settings do before the preferences were ever touched: this
// suite's process starts with the settings as the program starts.
TEST(poGlobalsTest, ArtNetUniversesAreWrittenAndReadInHexadecimalByDefault)
{
    struct Case
    {
        const char* what;
        const char* text;
        poUniverseType type;
        int number;
    };
    // Digits are read in base 16: "a1F" gives 1 * 16 + 15 = 31, and "42" gives 66.
    const Case kCases[] = {
        {"a designation", "0A Art-Net", poUNIVERSE_TYPE_ARTNET, 10},
        {"a short form", "a1F", poUNIVERSE_TYPE_ARTNET, 31},
        {"a bare number is an Art-Net number", "42", poUNIVERSE_TYPE_ARTNET, 0x42},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Neither start value is an expected result, so a Parse that leaves its outputs unset
        // fails.
        poUniverseType type = poUNIVERSE_TYPE_NONE;
        int number = -1;
        EXPECT_TRUE(poUniverseRef::Parse(c.text, &type, &number));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(number, c.number);
    }
    EXPECT_EQ(poUniverseRef::Format(poUNIVERSE_TYPE_ARTNET, 10), "0A Art-Net");
}

TEST(poGlobalsTest, ANewUniverseLogsFromTheStartWithFiveMinutesKept)
{
    poUniverse universe;
    EXPECT_TRUE(universe.IsLoggingEnabled());
    EXPECT_EQ(universe.GetMinimumLogTime(), 300u);
    EXPECT_TRUE(universe.GetHexFlag());
}

TEST(poGlobalsTest, BroadcastTargetsAreRecognisedByAddress)
{
    const wxArrayString before = g_BroadcastAddresses;
    wxArrayString targets;
    targets.Add("192.168.1.255");
    targets.Add("2.255.255.255");
    targets.Add("not an address");
    targets.Add("1.2.3");
    SetBroadcastAddresses(targets);
    // The list keeps all four strings, malformed ones included; only the matching passes over
    // them.
    EXPECT_EQ(4u, g_BroadcastAddresses.size());
    // The first octet is the top byte: C0.A8.01.FF is 192.168.1.255.
    EXPECT_TRUE(IsBroadcastAddress(0xC0A801FF));
    EXPECT_TRUE(IsBroadcastAddress(0x02FFFFFF));
    EXPECT_FALSE(IsBroadcastAddress(0xC0A80101));
    // "1.2.3" must not match as if padded to 1.2.3.0.
    EXPECT_FALSE(IsBroadcastAddress(0x01020300));
    SetBroadcastAddresses(before);
    EXPECT_FALSE(IsBroadcastAddress(0xC0A801FF));
}
