/*
 * Checks how a Brevant block is decoded into a frame of 512 levels, with blocks built in memory
 * and no socket. A start address counted from 1 through the universes picks universe and first
 * slot, and run-length codes fill the levels from there. Blocks that break the header or end in a
 * run code without its value are refused and leave an empty frame, while data that merely ends
 * early is kept as far as it goes.
 */
#include "common/Socket/Dmx/poBrevantPacket.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimBrevantSender.h"

#include <gtest/gtest.h>

namespace
{
using Fault = luSimBrevantSender::Fault;

// The decoded frame as (first 0-based slot, levels from there) with
// everything else 0.
std::vector<uint8_t> Frame(int first, const std::vector<uint8_t>& levels)
{
    std::vector<uint8_t> frame(512, 0);
    // Levels that would pass slot 512 are dropped, as the decoder drops them.
    for (size_t i = 0; i < levels.size() && first + i < 512; ++i)
        frame[first + i] = levels[i];
    return frame;
}

// Takes the 512 levels whatever the decoded count is, so a comparison also shows stray values
// outside the decoded range.
std::vector<uint8_t> LevelsOf(const poBrevantPacket& packet)
{
    return std::vector<uint8_t>(packet.GetLevels(), packet.GetLevels() + 512);
}

// Works on its own copy, so the caller's block stays whole for the next size.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}
} // namespace

TEST(BrevantPacket, BlocksDecodeIntoFullFrames)
{
    struct Case
    {
        const char* name;
        int startAddress;
        int count;
        std::vector<uint8_t> coded;
        int universe;
        int firstSlot;
        std::vector<uint8_t> levels; // from the first slot on
    };
    // A code with the high bit set is a run: 0x83 repeats the next byte 3 times. Without it, the
    // code is the number of literal bytes that follow. Universe and slot come from the address
    // less one: 599 = 1 * 512 + 87 is universe 2, index 87, and 65534 = 127 * 512 + 510 is
    // universe 128 with two slots left, so a run of four is cut to two.
    const Case kCases[] = {
        {"run of three from slot 1", 1, 3, {0x83, 0xFF}, 1, 0, {255, 255, 255}},
        {"start 513 is universe 2 slot 1", 513, 2, {0x02, 9, 8}, 2, 0, {9, 8}},
        {"start 600 is universe 2 slot 88", 600, 2, {0x02, 9, 8}, 2, 87, {9, 8}},
        {"run 0x85 of 0x40", 1, 10, {0x85, 0x40}, 1, 0, {64, 64, 64, 64, 64}},
        {"literal missing a byte stops", 1, 10, {0x81, 7, 0x03, 1, 2}, 1, 0, {7}},
        {"count 10 with a run of 20", 1, 10, {0x94, 5}, 1, 0, std::vector<uint8_t>(10, 5)},
        {"runs and literals", 1, 8, {0x02, 1, 2, 0x83, 3, 0x03, 4, 5, 6}, 1, 0, {1, 2, 3, 3, 3, 4, 5, 6}},
        {"block cut at slot 512", 510, 10, {0x8A, 77}, 1, 509, {77, 77, 77}},
        {"last universe", 65535, 4, {0x84, 1}, 128, 510, {1, 1}},
        {"no coded bytes", 1, 512, {}, 1, 0, {}},
        {"count 0", 1, 0, {0x83, 1}, 1, 0, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const luExactBytes bytes(luSimBrevantSender::BuildBlock(c.startAddress, c.count, c.coded));
        poBrevantPacket packet;
        ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
        EXPECT_EQ(packet.GetUniverse(), c.universe);
        EXPECT_EQ(packet.GetFirstSlot(), c.firstSlot);
        EXPECT_EQ(LevelsOf(packet), Frame(c.firstSlot, c.levels));
        // Counts from the block's first slot and not from the start of the frame: the block at 600
        // gives 2, not 89.
        EXPECT_EQ(packet.GetDecodedCount(), int(std::min<size_t>(c.levels.size(), 512 - c.firstSlot)));
    }
}

TEST(BrevantPacket, BrokenBlocksAreRefusedWithAnEmptyFrame)
{
    struct Case
    {
        const char* name;
        Fault fault;
    };
    const Case kCases[] = {
        {"wrong mark", Fault::WrongMark},
        {"start address 0", Fault::ZeroStart},
        {"cut inside the header", Fault::ShortHeader},
        {"data end before data start", Fault::EndBeforeStart},
        {"run code without its value at the end", Fault::RunCodeAtEnd},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The coded data is valid in itself, so the refusal comes from the fault alone. Even a
        // fault at the end of the data must leave no half-decoded frame behind.
        const luExactBytes bytes(luSimBrevantSender::BuildBlock(1, 20, {0x85, 0x40, 0x02, 1, 2}, c.fault));
        poBrevantPacket packet;
        EXPECT_FALSE(packet.Parse(bytes.Data(), bytes.Size()));
        EXPECT_EQ(LevelsOf(packet), std::vector<uint8_t>(512, 0));
        EXPECT_EQ(packet.GetUniverse(), 0);
    }
}

TEST(BrevantPacket, DataRangeBeyondTheDatagramIsReadOnlyAsFarAsItReaches)
{
    // The header promises more data than was sent. The five levels of the run and the two literals
    // are there and are kept; the other slots stay 0.
    const luExactBytes bytes(
        luSimBrevantSender::BuildBlock(1, 20, {0x85, 0x40, 0x02, 1, 2}, Fault::LyingRange));
    poBrevantPacket packet;
    ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
    EXPECT_EQ(LevelsOf(packet), Frame(0, {64, 64, 64, 64, 64, 1, 2}));
}

TEST(BrevantPacket, EveryCutOfABlockIsSafe)
{
    std::vector<uint8_t> frame(512);
    // A hundred equal levels followed by changing ones, so that cuts fall into different kinds of
    // data.
    for (int i = 0; i < 512; ++i)
        frame[i] = uint8_t(i < 100 ? 10 : i % 7);
    const std::vector<uint8_t> whole =
        luSimBrevantSender::BuildBlock(1, 512, luSimBrevantSender::Encode(frame));
    for (size_t size = 0; size <= whole.size(); ++size)
    {
        const luExactBytes bytes(Resized(whole, size));
        poBrevantPacket packet;
        const bool ok = packet.Parse(bytes.Data(), bytes.Size());
        // Past the header either result is allowed: a cut right after a run code is refused, one
        // inside a literal is not. The levels decoded so far have to match in both cases.
        if (size < poBrevantPacket::kHeaderSize)
        {
            EXPECT_FALSE(ok) << size;
        }
        // Whatever was decoded is the beginning of the frame.
        for (int i = 0; i < packet.GetDecodedCount(); ++i)
            ASSERT_EQ(packet.GetLevels()[i], frame[i]) << size;
    }
}

TEST(BrevantPacket, EncodedFrameDecodesToItself)
{
    std::vector<uint8_t> frame(512);
    // Five slots of 200 alternate with ten changing ones, which mixes repeated and single levels.
    // Address 1025 is 2 * 512 + 1, the first slot of universe 3.
    for (int i = 0; i < 512; ++i)
        frame[i] = uint8_t((i / 5) % 3 == 0 ? 200 : i * 13);
    const luExactBytes bytes(luSimBrevantSender::BuildBlock(1025, 512, luSimBrevantSender::Encode(frame)));
    poBrevantPacket packet;
    ASSERT_TRUE(packet.Parse(bytes.Data(), bytes.Size()));
    EXPECT_EQ(packet.GetUniverse(), 3);
    EXPECT_EQ(packet.GetDecodedCount(), 512);
    EXPECT_EQ(LevelsOf(packet), frame);
}

TEST(BrevantPacket, ParsingAgainClearsTheEarlierFrame)
{
    // Two runs of 127 fill the first 254 slots with 9. The second block sets just indexes 10 and
    // 11, so a 9 left over around them would show.
    const luExactBytes first(luSimBrevantSender::BuildBlock(1, 512, {0xFF, 9, 0xFF, 9}));
    const luExactBytes second(luSimBrevantSender::BuildBlock(11, 2, {0x82, 1}));
    poBrevantPacket packet;
    ASSERT_TRUE(packet.Parse(first.Data(), first.Size()));
    ASSERT_TRUE(packet.Parse(second.Data(), second.Size()));
    EXPECT_EQ(LevelsOf(packet), Frame(10, {1, 1}));
}
