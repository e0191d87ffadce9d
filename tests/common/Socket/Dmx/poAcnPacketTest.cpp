/*
 * Checks that poAcnPacket takes well-formed sACN data packets, refuses damaged ones and reads the
 * fields of those it takes. The helpers describe a packet as a Frame, luSimAcnSender turns it into
 * bytes, with one Fault built in on request, and Parse gets them through luExactBytes. Getters are
 * read after Parse, while the static PeekUniverse and GetUniverseGroup need no parsed packet and
 * are tested on their own.
 */
#include "Platform/luIpv4Address.h"
#include "common/Socket/Dmx/poAcnPacket.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimAcnSender.h"

#include <gtest/gtest.h>

namespace
{
using Fault = luSimAcnSender::Fault;
using Frame = luSimAcnSender::Frame;

// Levels run down from 255 and wrap: slot 0 is 255, slot 255 is 0 and slot 256 is 255 again.
// Neighbouring slots differ, so a read shifted by one slot shows up.
Frame MakeFrame(int universe, size_t slots)
{
    Frame frame;
    frame.m_Universe = universe;
    frame.m_Levels.resize(slots);
    for (size_t i = 0; i < slots; ++i)
        frame.m_Levels[i] = uint8_t(255 - i);
    return frame;
}

Frame WithRootVector(Frame frame, uint32_t vector)
{
    frame.m_RootVector = vector;
    return frame;
}

Frame WithStartCode(Frame frame, uint8_t code)
{
    frame.m_StartCode = code;
    return frame;
}

std::vector<uint8_t> Build(const Frame& frame, Fault fault = Fault::None)
{
    return luSimAcnSender::BuildData(frame, fault);
}

// Cuts the packet when size is smaller and appends zero bytes when it is larger; the length fields
// inside stay as they were built.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}
} // namespace

TEST(AcnPacket, GoodPacketsAreTakenAndBrokenOnesRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        // Counted without the start code, so 25 property values mean 24 slots; a refused packet
        // must report 0.
        size_t slots;
    };
    // The rows sit on both sides of the limits: universes 1 and 63999 pass, 0 and 64000 do not.
    // Spare bytes after the root layer are allowed: 24 slots make 126 + 24 = 150 bytes, and the 50
    // zeros added up to 200 leave the count at 24. The last row is as long as a full packet, 638
    // bytes, so its size alone does not give it away.
    const Case kCases[] = {
        {"512 slots", Build(MakeFrame(1, 512)), true, 512},
        {"24 slots (25 property values)", Build(MakeFrame(1, 24)), true, 24},
        {"1 slot", Build(MakeFrame(1, 1)), true, 1},
        {"root vector 3", Build(WithRootVector(MakeFrame(1, 512), 3)), true, 512},
        {"start code 0xCC", Build(WithStartCode(MakeFrame(1, 512), 0xCC)), true, 512},
        {"universe 63999", Build(MakeFrame(63999, 512)), true, 512},
        {"bytes after the root layer", Resized(Build(MakeFrame(1, 24)), 200), true, 24},
        {"universe 0", Build(MakeFrame(0, 512)), false, 0},
        {"universe 64000", Build(MakeFrame(64000, 512)), false, 0},
        {"only the start code", Build(MakeFrame(1, 512), Fault::OnlyStartCode), false, 0},
        {"600 property values", Build(MakeFrame(1, 512), Fault::Oversized), false, 0},
        {"cut inside the slots", Build(MakeFrame(1, 512), Fault::Truncated), false, 0},
        {"cut inside the header", Build(MakeFrame(1, 512), Fault::ShortHeader), false, 0},
        {"root length beyond the datagram", Build(MakeFrame(1, 512), Fault::LyingRootLength), false, 0},
        {"framing length beyond the root", Build(MakeFrame(1, 512), Fault::LyingFramingLength), false, 0},
        {"DMP length beyond the framing", Build(MakeFrame(1, 512), Fault::LyingDmpLength), false, 0},
        {"property count beyond the DMP", Build(MakeFrame(1, 512), Fault::LyingPropertyCount), false, 0},
        {"wrong packet identifier", Build(MakeFrame(1, 512), Fault::WrongPacketId), false, 0},
        {"wrong preamble size", Build(MakeFrame(1, 512), Fault::WrongPreamble), false, 0},
        {"wrong root flags", Build(MakeFrame(1, 512), Fault::WrongRootFlags), false, 0},
        {"root vector 5", Build(MakeFrame(1, 512), Fault::WrongRootVector), false, 0},
        {"framing vector of a sync packet", Build(MakeFrame(1, 512), Fault::WrongFramingVector), false, 0},
        {"wrong address type", Build(MakeFrame(1, 512), Fault::WrongAddressType), false, 0},
        {"empty datagram", {}, false, 0},
        {"another protocol", std::vector<uint8_t>(638, 0x10), false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(c.bytes);
        poAcnPacket packet;
        EXPECT_EQ(packet.Parse(bytes.Data(), bytes.Size()), c.ok);
        EXPECT_EQ(packet.GetSlotCount(), c.slots);
    }
}

TEST(AcnPacket, EveryCutOfAGoodPacketIsRefused)
{
    const std::vector<uint8_t> whole = Build(MakeFrame(300, 512));
    // Stops one byte short of the whole packet, as the full 638 bytes would be accepted.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        const luExactBytes bytes(Resized(whole, size));
        poAcnPacket packet;
        EXPECT_FALSE(packet.Parse(bytes.Data(), bytes.Size())) << size;
    }
}

TEST(AcnPacket, FieldsOfADataPacketAreRead)
{
    Frame frame = MakeFrame(300, 100);
    frame.m_Priority = 120;
    frame.m_Sequence = 201;
    // Bit 0x40 alone must read as stream terminated and leave preview unset.
    frame.m_Options = 0x40;
    frame.m_SourceName = "Desk \xC3\xA9";
    const luExactBytes bytes(Build(frame));
    poAcnPacket packet;
    ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
    EXPECT_EQ(packet.GetRootVector(), 4u);
    EXPECT_EQ(packet.GetUniverse(), 300);
    EXPECT_EQ(packet.GetPriority(), 120);
    EXPECT_EQ(packet.GetSequence(), 201);
    EXPECT_TRUE(packet.IsStreamTerminated());
    EXPECT_FALSE(packet.IsPreview());
    EXPECT_EQ(packet.GetSourceName(), wxString::FromUTF8("Desk \xC3\xA9"));
    EXPECT_EQ(std::vector<uint8_t>(packet.GetCid(), packet.GetCid() + 16),
              std::vector<uint8_t>(frame.m_Cid.begin(), frame.m_Cid.end()));
    EXPECT_EQ(packet.GetStartCode(), 0);
    ASSERT_EQ(packet.GetSlotCount(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(packet.GetSlots(), packet.GetSlots() + 100), frame.m_Levels);
}

TEST(AcnPacket, SourceNameWithoutEndStopsAtSixtyFourBytes)
{
    std::vector<uint8_t> bytes = Build(MakeFrame(1, 8));
    // Bytes 44 to 107 are the whole 64-byte name field. Filling them leaves no terminating zero,
    // so the reader has to stop at the field's size and not run on into the bytes behind it.
    for (size_t i = 44; i < 108; ++i)
        bytes[i] = 'n';
    const luExactBytes exact(bytes);
    poAcnPacket packet;
    ASSERT_TRUE(packet.Parse(exact.Data(), exact.Size()));
    EXPECT_EQ(packet.GetSourceName(), wxString(64, 'n'));
}

TEST(AcnPacket, ASourceNameInTheFormOfNoCharacterIsNoName)
{
    // A surrogate half and a character past U+10FFFF: no UTF-8, so no
    // text, as for any other bytes that are not UTF-8.
    for (const std::string& name : {std::string("Desk \xED\xA0\x80"), std::string("\xF4\xA9\xA9\xA7")})
    {
        Frame frame = MakeFrame(1, 8);
        frame.m_SourceName = name;
        const luExactBytes bytes(Build(frame));
        poAcnPacket packet;
        ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
        // The readable start "Desk " is not kept either: one bad sequence empties the whole name.
        EXPECT_EQ(wxString(), packet.GetSourceName()) << name;
    }
}

TEST(AcnPacket, UniverseGroups)
{
    struct Case
    {
        int universe;
        const char* group; // empty: none
    };
    // The last two bytes of the group are the universe, high byte first: 300 = 1 * 256 + 44 gives
    // 239.255.1.44. Universe 64000 still has a group although Parse refuses it in a data packet;
    // above it and below 1 the result is 0.
    const Case kCases[] = {
        {1, "239.255.0.1"},
        {255, "239.255.0.255"},
        {256, "239.255.1.0"},
        {300, "239.255.1.44"},
        {63999, "239.255.249.255"},
        {64000, "239.255.250.0"},
        {0, ""},
        {64001, ""},
        {-1, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.universe);
        const uint32_t group = poAcnPacket::GetUniverseGroup(c.universe);
        if (*c.group == 0)
        {
            EXPECT_EQ(group, 0u);
        }
        else
        {
            EXPECT_EQ(luIpv4Address::ToText(group), c.group);
        }
    }
}

TEST(AcnPacket, PeekReadsTheUniverseOfAnythingLongEnough)
{
    EXPECT_EQ(300, poAcnPacket::PeekUniverse(Build(MakeFrame(300, 512)).data(), 638));
    // Cut down to the header, the packet still claims 512 slots. The peek does not hold that
    // against the size and needs just kSlotsOffset bytes; one byte fewer gives -1.
    const std::vector<uint8_t> shortest = Resized(Build(MakeFrame(7, 512)), poAcnPacket::kSlotsOffset);
    EXPECT_EQ(7, poAcnPacket::PeekUniverse(shortest.data(), shortest.size()));
    EXPECT_EQ(-1, poAcnPacket::PeekUniverse(shortest.data(), shortest.size() - 1));
    EXPECT_EQ(-1, poAcnPacket::PeekUniverse(nullptr, 638));
}
