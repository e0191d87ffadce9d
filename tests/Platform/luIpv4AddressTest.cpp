/*
 * Tests the conversions of IPv4 addresses between dotted text, a number with the first octet on
 * top, a number with the first octet at the bottom, and the byte order used by socket calls. Each
 * table row is converted there and back, so a mistake in one direction cannot hide. Malformed
 * texts and the edges of the multicast and loopback ranges follow.
 */
#include "Platform/luIpv4Address.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Ipv4Address, DottedTextsConvertToBothByteOrders)
{
    struct Case
    {
        const char* text;
        uint32_t numeric;  // first octet most significant
        uint32_t lowFirst; // first octet least significant
    };
    const Case kCases[] = {
        {"127.0.0.1", 0x7F000001u, 0x0100007Fu},     {"255.0.0.0", 0xFF000000u, 0x000000FFu},
        {"2.255.255.255", 0x02FFFFFFu, 0xFFFFFF02u}, {"192.168.1.20", 0xC0A80114u, 0x1401A8C0u},
        {"0.0.0.0", 0x00000000u, 0x00000000u},       {"255.255.255.255", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"239.255.1.44", 0xEFFF012Cu, 0x2C01FFEFu},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        // Starts from a value that is in no row, so a conversion that writes nothing is noticed,
        // even for 0.0.0.0.
        uint32_t numeric = 0x12345678u;
        ASSERT_TRUE(luIpv4Address::FromText(c.text, &numeric));
        EXPECT_EQ(numeric, c.numeric);
        EXPECT_EQ(luIpv4Address::ToText(c.numeric), c.text);
        EXPECT_EQ(luIpv4Address::ToLowFirst(c.numeric), c.lowFirst);
        EXPECT_EQ(luIpv4Address::FromLowFirst(c.lowFirst), c.numeric);
        // The socket calls want the first octet first in memory.
        const uint32_t networkOrder = luIpv4Address::ToNetworkOrder(c.numeric);
        uint8_t bytes[4];
        std::memcpy(bytes, &networkOrder, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[i], luIpv4Address::GetOctet(c.numeric, i));
        EXPECT_EQ(luIpv4Address::FromNetworkOrder(networkOrder), c.numeric);
    }
}

TEST(Ipv4Address, OnlyDottedQuadsAreTaken)
{
    // The whole text has to match: a blank before or after, a missing or fifth part, 256, or four
    // digits as in 0004 are each refused.
    const char* const kBad[] = {"",         "1.2.3",    "1.2.3.4.5", "256.1.1.1", "1..2.3",
                                "a.b.c.d",  "1.2.3.4 ", " 1.2.3.4",  "-1.2.3.4",  "1.2.3.0004",
                                "1.2.3.4.", ".1.2.3.4", "1.2.3.x",   "localhost", "1,2,3,4"};
    for (const char* text : kBad)
    {
        SCOPED_TRACE(text);
        uint32_t numeric = 0xABCDEF01u;
        EXPECT_FALSE(luIpv4Address::FromText(text, &numeric));
        // A refused text leaves the caller's number untouched.
        EXPECT_EQ(numeric, 0xABCDEF01u);
    }
}

TEST(Ipv4Address, MulticastAndLoopbackRanges)
{
    EXPECT_FALSE(luIpv4Address::IsMulticast(luIpv4Address::FromOctets(223, 255, 255, 255)));
    EXPECT_TRUE(luIpv4Address::IsMulticast(luIpv4Address::FromOctets(224, 0, 0, 0)));
    EXPECT_TRUE(luIpv4Address::IsMulticast(luIpv4Address::FromOctets(239, 255, 0, 1)));
    EXPECT_FALSE(luIpv4Address::IsMulticast(luIpv4Address::FromOctets(240, 0, 0, 0)));
    // Any address that starts with 127 counts as loopback, not just 127.0.0.1.
    EXPECT_TRUE(luIpv4Address::IsLoopback(luIpv4Address::FromOctets(127, 0, 0, 2)));
    EXPECT_FALSE(luIpv4Address::IsLoopback(luIpv4Address::FromOctets(128, 0, 0, 1)));
}
