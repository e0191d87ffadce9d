/*
 * Checks how poArtNetPacket reads Art-Net packets and how it builds ArtPoll and ArtTodRequest. The
 * packets to read come mostly from luSimArtNetSender, whole or with a Fault built in, and go to
 * Parse through luExactBytes before the getters are asked. Built requests are compared with
 * literal byte tables. The simulator's ArtTodData and ArtRdm are compared in the same way, because
 * the parser tests rest on their layout.
 */
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimArtNetSender.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
using Fault = luSimArtNetSender::Fault;

// Steps of 7 modulo 256: 1, 8, 15 and so on, with slot 37 wrapping from 260 to 4. As 7 is odd, no
// value repeats within 256 slots, so a shifted read shows up.
std::vector<uint8_t> Levels(size_t count)
{
    std::vector<uint8_t> levels(count);
    for (size_t i = 0; i < count; ++i)
        levels[i] = uint8_t(i * 7 + 1);
    return levels;
}

// The names, the OEM code 0x1234 and the MAC are looked up again at fixed offsets in the
// ArtPollReply test, so change both together.
std::vector<uint8_t> PollReply()
{
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};
    return luSimArtNetSender::BuildPollReply(0x7F000001u, "Node", "Node ID:12", 0x1234, mac);
}

// Cuts the packet or pads it with zeros. Length and count fields keep their built values, which
// gives packets that promise more than they hold.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// An ArtTodData listing that many UIDs 4C 53 00 00 00 i.
std::vector<uint8_t> TodData(size_t count)
{
    std::vector<std::array<uint8_t, 6>> uids;
    // The index goes into the last byte of the UID, so a test can tell from the bytes which UID it
    // got; it wraps after 256 entries.
    for (size_t i = 0; i < count; ++i)
        uids.push_back({0x4C, 0x53, 0, 0, 0, uint8_t(i)});
    return luSimArtNetSender::BuildTodData(0, 1, uids);
}
} // namespace

TEST(ArtNetPacket, ArtPollIsTheExactFourteenBytes)
{
    // An ArtPoll as this program sends it.
    const uint8_t kArtPoll[] = {
        'A',  'r',  't', '-', 'N', 'e', 't', 0x00, // packet identifier
        0x00, 0x20,                                // OpPoll 0x2000, low byte first
        0x00, 14,                                  // protocol version 14, high byte first
        0x03,                                      // TalkToMe: reply on change
        0x00,                                      // diagnostics priority
    };
    const auto poll = poArtNetPacket::BuildArtPoll();
    ASSERT_EQ(poll.size(), sizeof(kArtPoll));
    EXPECT_EQ(std::vector<uint8_t>(poll.begin(), poll.end()), std::vector<uint8_t>(kArtPoll, kArtPoll + 14));
}

TEST(ArtNetPacket, GoodPacketsAreTakenAndBrokenOnesRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        // A refused packet must report opcode 0, whatever opcode its bytes carry.
        uint16_t opCode;
    };
    // The smallest accepted sizes follow from the layouts. An ArtDmx has 18 header bytes, so a cut
    // at 18 leaves its claimed 512 slots without data. An ArtPollReply must reach the last MAC
    // byte at offset 206, hence 207 bytes. An ArtTodData needs its UID count at offset 27, but not
    // all the UIDs it promises. An ArtTodControl passes with just the 10 bytes of identifier and
    // opcode, while 9 bytes cut the opcode in half.
    const Case kCases[] = {
        {"ArtDmx of 512 slots", luSimArtNetSender::BuildDmx(1, 1, Levels(512)), true, 0x5000},
        {"ArtDmx of 2 slots", luSimArtNetSender::BuildDmx(1, 1, Levels(2)), true, 0x5000},
        {"ArtDmx of 1 slot", luSimArtNetSender::BuildDmx(1, 1, Levels(1)), true, 0x5000},
        {"ArtDmx with bytes after its data", Resized(luSimArtNetSender::BuildDmx(1, 1, Levels(24)), 100),
         true, 0x5000},
        {"ArtDmx cut inside its header", luSimArtNetSender::BuildDmx(1, 1, Levels(512), Fault::ShortHeader),
         false, 0},
        {"ArtDmx header without data", Resized(luSimArtNetSender::BuildDmx(1, 1, Levels(512)), 18), false, 0},
        {"ArtDmx whose length promises more",
         luSimArtNetSender::BuildDmx(1, 1, Levels(40), Fault::LyingLength), false, 0},
        {"ArtDmx of 514 slots", luSimArtNetSender::BuildDmx(1, 1, Levels(512), Fault::Oversized), false, 0},
        {"ArtDmx of no slots", luSimArtNetSender::BuildDmx(1, 1, Levels(512), Fault::ZeroLength), false, 0},
        {"ArtDmx with a wrong identifier", luSimArtNetSender::BuildDmx(1, 1, Levels(512), Fault::WrongId),
         false, 0},
        {"ArtPollReply of 239 bytes", PollReply(), true, 0x2100},
        {"ArtPollReply of 207 bytes", Resized(PollReply(), 207), true, 0x2100},
        {"ArtPollReply of 206 bytes", Resized(PollReply(), 206), false, 0},
        {"ArtPoll of another controller", luSimArtNetSender::BuildHeaderOnly(0x2000, 14), true, 0x2000},
        {"ArtTodData of three UIDs", TodData(3), true, 0x8100},
        {"ArtTodData of no UIDs", TodData(0), true, 0x8100},
        {"ArtTodData with bytes after its UIDs", Resized(TodData(2), 60), true, 0x8100},
        {"ArtTodData whose count promises one UID more", Resized(TodData(3), 28 + 6 * 3 - 1), true, 0x8100},
        {"ArtTodData cut before its UID count", Resized(TodData(0), 27), false, 0},
        {"ArtTodData header only", luSimArtNetSender::BuildHeaderOnly(0x8100, 10), false, 0},
        {"ArtRdm of a 25-byte message", luSimArtNetSender::BuildRdm(0, 1, std::vector<uint8_t>(25, 0xCC)),
         true, 0x8300},
        {"ArtRdm of one byte", luSimArtNetSender::BuildRdm(0, 1, {0x01}), true, 0x8300},
        {"ArtRdm without a message", luSimArtNetSender::BuildRdm(0, 1, {}), false, 0},
        {"ArtTodControl, not read here", luSimArtNetSender::BuildHeaderOnly(0x8200, 10), true, 0x8200},
        {"identifier without opcode", luSimArtNetSender::BuildHeaderOnly(0x5000, 9), false, 0},
        {"empty datagram", {}, false, 0},
        {"another protocol", std::vector<uint8_t>(600, 0x41), false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(c.bytes);
        poArtNetPacket packet;
        EXPECT_EQ(packet.Parse(bytes.Data(), bytes.Size()), c.ok);
        EXPECT_EQ(packet.GetOpCode(), c.opCode);
    }
}

// A gateway's UID count is only its word: the UIDs read are those that
// arrived whole.
TEST(ArtNetPacket, TodDataUidCountIsLimitedByTheBytesReceived)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t uids;
    };
    std::vector<uint8_t> countOf255 = TodData(2);
    // Offset 27 holds the UID count, so the packet now claims 255 UIDs in 28 + 2 * 6 = 40 bytes.
    countOf255[27] = 255;
    // The expected number is the smaller of the count and the whole UIDs that fit behind the 28
    // header bytes. Of 45 bytes 17 remain, enough for 2 UIDs with 5 bytes left over. Of 60 bytes
    // 32 remain and 5 UIDs would fit, but the count of 2 decides.
    const Case kCases[] = {
        {"three UIDs, all sent", TodData(3), 3},
        {"no UIDs", TodData(0), 0},
        {"count 3, the last UID one byte short", Resized(TodData(3), 28 + 6 * 3 - 1), 2},
        {"count 3, only the header", Resized(TodData(3), 28), 0},
        {"count 255, two UIDs sent", countOf255, 2},
        {"count 2, bytes after the UIDs", Resized(TodData(2), 60), 2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(c.bytes);
        poArtNetPacket packet;
        // A count that is too high does not make Parse fail; it only lowers the number of UIDs
        // reported.
        ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
        EXPECT_EQ(c.uids, packet.GetTodUidCount());
        for (size_t i = 0; i < c.uids; ++i)
        {
            ASSERT_NE(nullptr, packet.GetTodUid(i));
            // GetTodUid returns a pointer into the caller's buffer and not a copy, so the buffer
            // must outlive its use.
            EXPECT_EQ(bytes.Data() + 28 + 6 * i, packet.GetTodUid(i));
            EXPECT_EQ(i, packet.GetTodUid(i)[5]);
        }
        // The index just past the last whole UID gives null, even where the packet's own count
        // goes further, as with 255.
        EXPECT_EQ(nullptr, packet.GetTodUid(c.uids));
    }
}

TEST(ArtNetPacket, ArtTodRequestAsksForTheWholeTableOfOnePortAddress)
{
    // An ArtTodRequest as this program sends it, for port-address 0x123.
    const uint8_t kRequest[56] = {
        'A',  'r',  't', '-', 'N', 'e', 't', 0x00, // packet identifier
        0x00, 0x80,                                // OpTodRequest 0x8000, low byte first
        0x00, 14,                                  // protocol version
        0x00, 0x00,                                // filler
        0,    0,    0,   0,   0,   0,   0,         // spare
        0x00,                                      // Net
        0x00,                                      // TodFull
        0x01,                                      // one address
        0x23,                                      // the port-address's low byte; 31 zero bytes follow
    };
    // The argument lands in the address byte at offset 24, behind the address count at offset 23;
    // Net at offset 21 is 0 for this value.
    const auto request = poArtNetPacket::BuildArtTodRequest(0x23);
    ASSERT_EQ(sizeof(kRequest), request.size());
    EXPECT_EQ(std::vector<uint8_t>(kRequest, kRequest + sizeof(kRequest)),
              std::vector<uint8_t>(request.begin(), request.end()));
}

TEST(ArtNetPacket, EveryCutOfAGoodArtDmxBelowItsDataIsRefused)
{
    const std::vector<uint8_t> whole = luSimArtNetSender::BuildDmx(0x0102, 9, Levels(512));
    // The whole packet has 18 + 512 = 530 bytes, so sizes 0 to 529 are tried. Below 18 the header
    // is incomplete; from 18 on the length field still says 512 while fewer slots follow.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        const luExactBytes bytes(Resized(whole, size));
        poArtNetPacket packet;
        EXPECT_FALSE(packet.Parse(bytes.Data(), bytes.Size())) << size;
    }
}

TEST(ArtNetPacket, ArtDmxGivesPortAddressSequenceAndSlots)
{
    const luExactBytes bytes(luSimArtNetSender::BuildDmx(0x0102, 77, Levels(24)));
    poArtNetPacket packet;
    ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
    EXPECT_EQ(packet.GetPortAddress(), 258); // Net 1, SubUni 2
    EXPECT_EQ(packet.GetSequence(), 77);
    ASSERT_EQ(packet.GetSlotCount(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(packet.GetSlots(), packet.GetSlots() + 24), Levels(24));
}

TEST(ArtNetPacket, ArtPollReplyKeepsTheBytesTheNetworkModelReads)
{
    const luExactBytes bytes(PollReply());
    poArtNetPacket packet;
    ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
    // Ends the test before the fixed offsets below are read from a reply that is too short.
    ASSERT_GE(packet.GetSize(), poArtNetPacket::kPollReplySize);
    const uint8_t* reply = packet.GetData();
    EXPECT_EQ(reply[20], 0x12); // OEM code
    EXPECT_EQ(reply[21], 0x34);
    // The string is built up to the first zero byte, so this check and the next also need the
    // names to be zero-terminated in their fields at offsets 26 and 44.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply + 26)), "Node");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply + 44)), "Node ID:12");
    EXPECT_EQ(reply[206], 0x33); // last byte of the MAC address
}

TEST(ArtNetPacket, ParsingAgainForgetsThePreviousPacket)
{
    const luExactBytes good(luSimArtNetSender::BuildDmx(5, 1, Levels(10)));
    const luExactBytes bad(luSimArtNetSender::BuildDmx(5, 1, Levels(10), Fault::LyingLength));
    // One object parses both packets, because the test is about state kept between calls: after
    // the refusal the 10 slots of the first packet must no longer be reachable.
    poArtNetPacket packet;
    ASSERT_TRUE(packet.Parse(good.Data(), good.Size()));
    EXPECT_FALSE(packet.Parse(bad.Data(), bad.Size()));
    EXPECT_EQ(packet.GetSlotCount(), 0u);
    EXPECT_EQ(packet.GetSlots(), nullptr);
    EXPECT_EQ(packet.GetData(), nullptr);
}

TEST(ArtNetPacket, PeekReadsThePortAddressOfAnArtDmxHeader)
{
    const std::vector<uint8_t> dmx = luSimArtNetSender::BuildDmx(0x0102, 1, Levels(512));
    EXPECT_EQ(0x0102, poArtNetPacket::PeekPortAddress(dmx.data(), dmx.size()));
    // The header alone is enough here, whereas Parse refuses an ArtDmx without data; one byte less
    // gives -1.
    EXPECT_EQ(0x0102, poArtNetPacket::PeekPortAddress(dmx.data(), poArtNetPacket::kDmxHeaderSize));
    EXPECT_EQ(-1, poArtNetPacket::PeekPortAddress(dmx.data(), poArtNetPacket::kDmxHeaderSize - 1));
    const std::array<uint8_t, poArtNetPacket::kArtPollSize> poll = poArtNetPacket::BuildArtPoll();
    std::vector<uint8_t> notDmx(poll.begin(), poll.end());
    // Padded from 14 to 64 bytes, so that the opcode 0x2000 and not a short length is what turns
    // the packet down.
    notDmx.resize(64);
    EXPECT_EQ(-1, poArtNetPacket::PeekPortAddress(notDmx.data(), notDmx.size()));
}

// Pins the offsets the parser tests count on: in ArtTodData the UID count is at 27 and the first
// UID at 28, while the message in an ArtRdm starts at 24.
TEST(ArtNetPacket, SimulatedGatewaySendsTheStandardRdmLayouts)
{
    const uint8_t kTodData[] = {
        'A',  'r',  't',  '-',  'N',  'e',  't', 0x00, // packet identifier
        0x00, 0x81,                                    // OpTodData 0x8100, low byte first
        0x00, 14,                                      // protocol version
        0x01,                                          // RDM version E1.20
        0x01,                                          // port 1
        0,    0,    0,    0,    0,    0,               // spare
        0,                                             // bind index
        0x02,                                          // Net
        0x00,                                          // TodFull
        0x05,                                          // Address
        0x00, 0x01,                                    // UID total, high byte first
        0x00,                                          // block count
        0x01,                                          // UID count
        0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD,            // the UID, manufacturer first
    };
    // Arguments 2 and 5 become Net at offset 21 and Address at offset 23. The single UID sets both
    // the two-byte total and the one-byte count to 1.
    EXPECT_EQ(luSimArtNetSender::BuildTodData(2, 5, {{0x4C, 0x53, 0x00, 0x00, 0xAB, 0xCD}}),
              std::vector<uint8_t>(kTodData, kTodData + sizeof(kTodData)));

    const uint8_t kRdm[] = {
        'A',  'r',  't', '-', 'N', 'e', 't', 0x00, // packet identifier
        0x00, 0x83,                                // OpRdm 0x8300, low byte first
        0x00, 14,                                  // protocol version
        0x01,                                      // RDM version E1.20
        0x00,                                      // filler
        0,    0,    0,   0,   0,   0,   0,         // spare
        0x02,                                      // Net
        0x00,                                      // ArProcess
        0x05,                                      // Address
        0x01, 0x18,                                // the RDM message, from its sub-start code
    };
    // The message follows the 24 header bytes as given: the simulator puts no 0xCC start code in
    // front of the 0x01.
    EXPECT_EQ(luSimArtNetSender::BuildRdm(2, 5, {0x01, 0x18}),
              std::vector<uint8_t>(kRdm, kRdm + sizeof(kRdm)));
}
