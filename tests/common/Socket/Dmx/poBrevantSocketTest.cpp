/*
 * Sends one simulated block of 512 levels to a socket on a free port, then parses the received
 * bytes and compares the sender, the universe and the levels.
 */
#include "Platform/luIpv4Address.h"
#include "common/Socket/Dmx/poBrevantPacket.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "tests/support/luSimBrevantSender.h"

#include <gtest/gtest.h>

TEST(BrevantSocket, SimulatedBlockArrivesAndDecodes)
{
    poBrevantSocket socket(nullptr, 6003);
    ASSERT_TRUE(socket.Init(0));
    luSimBrevantSender console(socket.GetLocalPort());
    ASSERT_TRUE(console.IsOpen());
    std::vector<uint8_t> levels(512, 0);
    for (int i = 100; i < 300; ++i)
        levels[i] = uint8_t(i % 3 == 0 ? 255 : 17);
    // Slot 513 is the first one after universe 1, so the block belongs to universe (513 - 1) / 512
    // + 1 = 2.
    ASSERT_TRUE(console.Send(luSimBrevantSender::BuildBlock(513, 512, luSimBrevantSender::Encode(levels))));

    uint8_t buffer[1536];
    uint32_t sender = 0;
    const size_t size = socket.ReceiveFrom(buffer, sizeof(buffer), &sender, 1000);
    poBrevantPacket packet;
    ASSERT_TRUE(packet.Parse(buffer, size));
    EXPECT_EQ(sender, luIpv4Address::kLoopback);
    EXPECT_EQ(packet.GetUniverse(), 2);
    EXPECT_EQ(std::vector<uint8_t>(packet.GetLevels(), packet.GetLevels() + 512), levels);
}
