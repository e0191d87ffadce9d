/*
 * Checks the Art-Net socket over loopback in both directions, without a receive thread. Outgoing,
 * ArtPolls sent to a list of targets are compared byte for byte with what two listeners hear.
 * Incoming, packets from a simulated node are read with ReceiveFrom and given to the packet
 * parser, which has to refuse a broken one and return the content of a good one.
 */
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "tests/support/luLoopbackReceiver.h"
#include "tests/support/luSimArtNetSender.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const uint32_t kSecondLoopback = 0x7F000002u; // 127.0.0.2

typedef luLoopbackReceiver NodeEar;

// An ArtPoll as this program sends it.
const std::vector<uint8_t> kArtPoll = {
    'A',  'r',  't', '-', 'N', 'e', 't', 0x00, // packet identifier
    0x00, 0x20,                                // OpPoll, low byte first
    0x00, 14,                                  // protocol version
    0x03,                                      // TalkToMe: reply on change
    0x00,                                      // diagnostics priority
};
} // namespace

// A failing target turns the result to false but does not end the loop over the targets.
TEST(ArtNetSocket, ArtPollGoesToEveryBroadcastTargetPastOneThatFails)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> targets;
        bool sent;
        size_t atFirst, atSecond; // ArtPolls heard at 127.0.0.1 and 127.0.0.2
    };
    // The bad target stands in the middle, so stopping at the first failure would leave the second
    // listener without its ArtPoll.
    const Case kCases[] = {
        {"every target hears one", {"127.0.0.1", "127.0.0.2"}, true, 1, 1},
        {"a target that is no address is reported and skipped",
         {"127.0.0.1", "127.0.0", "127.0.0.2"},
         false,
         1,
         1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        NodeEar first(luIpv4Address::kLoopback, 0);
        // The socket sends to a single remote port at whatever target, so both listeners need the
        // same port number and differ by address alone.
        NodeEar second(kSecondLoopback, first.Port());
        poArtNetSocket socket(nullptr, 6001);
        ASSERT_TRUE(socket.Init(0, first.Port()));

        wxArrayString targets;
        for (const char* target : c.targets)
            targets.Add(target);
        EXPECT_EQ(socket.SendArtPoll(targets), c.sent);
        // Comparing whole lists checks the number of packets and their bytes in one step; a
        // doubled ArtPoll fails as well.
        EXPECT_EQ(first.ReceiveAll(), std::vector<std::vector<uint8_t>>(c.atFirst, kArtPoll));
        EXPECT_EQ(second.ReceiveAll(), std::vector<std::vector<uint8_t>>(c.atSecond, kArtPoll));
    }
}

TEST(ArtNetSocket, SimulatedArtDmxArrivesAndDecodes)
{
    poArtNetSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0));
    luSimArtNetSender node(socket.GetLocalPort(), luIpv4Address::kLoopback, kSecondLoopback);
    ASSERT_TRUE(node.IsOpen());
    std::vector<uint8_t> levels(512);
    // The values wrap after 255, so slot index 256 holds 0 again; neighbours still differ, which
    // shows a shifted read.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i);

    // A broken packet first: it arrives, is refused, and what follows is
    // still taken.
    ASSERT_TRUE(node.SendDmx(0x0102, 1, levels, luSimArtNetSender::Fault::LyingLength));
    ASSERT_TRUE(node.SendDmx(0x0102, 2, levels));

    // Has room to spare for a full ArtDmx packet of 18 + 512 = 530 bytes.
    uint8_t buffer[1536];
    uint32_t sender = 0;
    size_t size = socket.ReceiveFrom(buffer, sizeof(buffer), &sender, 1000);
    poArtNetPacket packet;
    // Makes sure that a packet came in, so the refusal below is due to its content and not to an
    // empty read.
    ASSERT_GT(size, 0u);
    EXPECT_FALSE(packet.Parse(buffer, size));

    size = socket.ReceiveFrom(buffer, sizeof(buffer), &sender, 1000);
    // The parser object that has just refused a packet is used again and has to take the next one.
    ASSERT_TRUE(packet.Parse(buffer, size));
    EXPECT_EQ(sender, kSecondLoopback);
    EXPECT_EQ(packet.GetOpCode(), poArtNetPacket::kOpDmx);
    // 0x0102 is 1 * 256 + 2 = 258. Sequence 2 shows that this is the second packet sent.
    EXPECT_EQ(packet.GetPortAddress(), 258);
    EXPECT_EQ(packet.GetSequence(), 2);
    ASSERT_EQ(packet.GetSlotCount(), 512u);
    EXPECT_EQ(std::vector<uint8_t>(packet.GetSlots(), packet.GetSlots() + 512), levels);
}

TEST(ArtNetSocket, SimulatedPollReplyArrivesWhole)
{
    poArtNetSocket socket(nullptr, 6001);
    ASSERT_TRUE(socket.Init(0));
    luSimArtNetSender node(socket.GetLocalPort());
    const uint8_t mac[6] = {0, 0x50, 0xC2, 1, 2, 3};
    const std::vector<uint8_t> reply =
        luSimArtNetSender::BuildPollReply(0x7F000001u, "Node", "Node", 0x0001, mac);
    ASSERT_TRUE(node.Send(reply));

    uint8_t buffer[1536];
    uint32_t sender = 0;
    const size_t size = socket.ReceiveFrom(buffer, sizeof(buffer), &sender, 1000);
    poArtNetPacket packet;
    ASSERT_TRUE(packet.Parse(buffer, size));
    EXPECT_EQ(packet.GetOpCode(), poArtNetPacket::kOpPollReply);
    // The parser gives access to the datagram as received, so a reply can be passed on whole.
    EXPECT_EQ(std::vector<uint8_t>(packet.GetData(), packet.GetData() + packet.GetSize()), reply);
}
