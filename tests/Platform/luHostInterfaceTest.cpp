/*
 * Checks the host's list of active network interfaces. The loopback entry is compared with fixed
 * values in both byte orders, and every entry is checked for an address, mask and broadcast
 * address that fit together.
 */
#include "Platform/luHostInterface.h"
#include "Platform/luIpv4Address.h"

#include <gtest/gtest.h>

TEST(HostInterface, ListHoldsLoopbackInBothByteOrders)
{
    const std::vector<luHostInterface> list = luHostInterface::ListUp();
    const luHostInterface* loopback = nullptr;
    for (const luHostInterface& item : list)
    {
        if (item.m_Address == luIpv4Address::kLoopback)
            loopback = &item;
    }
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(loopback, nullptr);
    EXPECT_TRUE(loopback->m_IsLoopback);
    EXPECT_EQ(loopback->m_Name, "lo");
    // Numeric form: first octet in the most significant byte.
    EXPECT_EQ(loopback->m_Address, 0x7F000001u);
    EXPECT_EQ(loopback->m_Mask, 0xFF000000u);
    // The address with its host bits set: 0x7F000001 | 0x00FFFFFF = 0x7FFFFFFF.
    EXPECT_EQ(loopback->m_Broadcast, 0x7FFFFFFFu);
    // The form of the host-interface lists: first octet in the least
    // significant byte.
    EXPECT_EQ(loopback->GetAddressLowFirst(), 0x0100007Fu);
    EXPECT_EQ(loopback->GetMaskLowFirst(), 0x000000FFu);
    EXPECT_EQ(loopback->GetBroadcastLowFirst(), 0xFFFFFF7Fu);
}

TEST(HostInterface, EveryAddressLiesInsideItsOwnSubnet)
{
    for (const luHostInterface& item : luHostInterface::ListUp())
    {
        SCOPED_TRACE(item.m_Name.ToStdString());
        EXPECT_NE(item.m_Address, 0u);
        EXPECT_EQ(item.m_Broadcast & item.m_Mask, item.m_Address & item.m_Mask);
        // Together with the line above, this means the broadcast address has the network bits of
        // the address and ones in all host bits.
        EXPECT_EQ(item.m_Broadcast | item.m_Mask, 0xFFFFFFFFu);
    }
}
