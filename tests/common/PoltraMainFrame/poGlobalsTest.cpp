/*
 * Checks the starting values of the global settings, and that IsBroadcastAddress matches the
 * addresses last given to SetBroadcastAddresses.
 */
#include "common/PoltraMainFrame/poGlobals.h"

#include <gtest/gtest.h>

TEST(poGlobalsTest, SettingsStartAtTheirDefaults)
{
    EXPECT_TRUE(g_ArtNetHex);
    EXPECT_EQ(1, g_DefaultUniverseType);
    EXPECT_TRUE(g_LogEnable);
    EXPECT_EQ(300u, g_LogTime);
    EXPECT_EQ(0, g_UniverseEnumerateStyle);
    EXPECT_EQ(1, g_RdmMode);
    EXPECT_EQ(3, g_SoftpatchGeneration);
    EXPECT_EQ(0, g_DefaultNodeChoice);
    EXPECT_EQ(-1, g_InequalityHoldOff);
    EXPECT_FALSE(g_CommunicationPaused);
    EXPECT_TRUE(g_Password.empty());
}

TEST(poGlobalsTest, BroadcastTargetsAreRecognisedByAddress)
{
    // The list is global, so a copy is put back at the end for other tests.
    const wxArrayString before = g_BroadcastAddresses;
    wxArrayString targets;
    targets.Add("192.168.1.255");
    targets.Add("2.255.255.255");
    targets.Add("not an address");
    targets.Add("1.2.3");
    SetBroadcastAddresses(targets);
    EXPECT_EQ(4u, g_BroadcastAddresses.size());
    EXPECT_TRUE(IsBroadcastAddress(0xC0A801FF));
    EXPECT_TRUE(IsBroadcastAddress(0x02FFFFFF));
    EXPECT_FALSE(IsBroadcastAddress(0xC0A80101));
    EXPECT_FALSE(IsBroadcastAddress(0x01020300));
    SetBroadcastAddresses(before);
    EXPECT_FALSE(IsBroadcastAddress(0xC0A801FF));
}
