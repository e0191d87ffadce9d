// The simulated update node writes its blocks on its own clock and loses
// those still queued at a reset, as the device does.
#include "tests/support/luSimUpdateNode.h"

#include "Platform/luUdpSocket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
const uint32_t kNode = 0x7F000502;  // 127.0.5.2
const uint32_t kAsker = 0x7F000501; // 127.0.5.1

struct SimUpdateNode : ::testing::Test
{
    SimUpdateNode() : m_Node(kNode)
    {
        m_Asker.Open();
        m_Asker.Bind(kAsker, 0);
        m_Node.m_WriteMicros = 2000;
        // Connect to 127.0.5.2, then erase.
        Ask({0x12, 0x34, 0x56, 0x78, 0x00, 0x20, 0x00, 0x00, 127, 0, 5, 2});
        Ask({0x12, 0x34, 0x56, 0x78, 0x01, 0x40, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44});
    }

    void Ask(const std::vector<uint8_t>& request) { m_Node.Handle(request, kAsker, m_Asker.GetLocalPort()); }

    // A write of the image block index (block number index + 2, low byte
    // first; the length 256 as 01 00) filled with the value.
    void Write(uint32_t index, uint8_t value)
    {
        std::vector<uint8_t> request = {0x12, 0x34, 0x56, 0x78, 0x02, 0x50, 0x00, 0x00};
        const uint32_t number = index + 2;
        for (int i = 0; i < 4; ++i)
            request.push_back(uint8_t(number >> (8 * i)));
        request.push_back(0x01);
        request.push_back(0x00);
        request.resize(14 + 256, value);
        request.resize(526, 0x00);
        Ask(request);
    }

    // Reset of 127.0.5.2.
    void Reset() { Ask({0x12, 0x34, 0x56, 0x78, 0x00, 0x30, 0x00, 0x00, 127, 0, 5, 2}); }

    uint8_t At(size_t index) const { return m_Node.m_Flash[index * 256 + 10]; }

    luUdpSocket m_Asker;
    luSimUpdateNode m_Node;
};
} // namespace

TEST_F(SimUpdateNode, BlocksReachTheFlashOneAfterTheOtherOnTheNodesClock)
{
    Write(0, 0xA0);
    Write(1, 0xA1);
    Write(2, 0xA2);
    struct Case
    {
        int64_t micros;
        uint8_t first, second, third;
    };
    const Case kCases[] = {{1999, 0xFF, 0xFF, 0xFF}, {2000, 0xA0, 0xFF, 0xFF}, {4000, 0xA0, 0xA1, 0xFF},
                           {6000, 0xA0, 0xA1, 0xA2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.micros);
        m_Node.AdvanceTo(c.micros);
        EXPECT_EQ(c.first, At(0));
        EXPECT_EQ(c.second, At(1));
        EXPECT_EQ(c.third, At(2));
    }
    EXPECT_EQ(0u, m_Node.WritesUnderWay());
}

TEST_F(SimUpdateNode, AResetLosesTheBlocksNotYetWritten)
{
    Write(0, 0xA0);
    Write(1, 0xA1);
    Write(2, 0xA2);
    m_Node.AdvanceTo(2500);
    Reset();
    m_Node.AdvanceTo(100000);
    EXPECT_EQ(0xA0, At(0));
    EXPECT_EQ(0xFF, At(1));
    EXPECT_EQ(0xFF, At(2));
    EXPECT_EQ(256u, m_Node.m_FlashEnd);
}
