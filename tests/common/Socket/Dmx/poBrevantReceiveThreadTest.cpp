/*
 * Sends Brevant blocks over loopback UDP to a socket read by its receive thread and checks the
 * universes they end up in. The thread decodes a block, looks its universe up in a table and
 * writes a whole frame, or asks the sink for a universe it does not find. As the thread runs
 * beside the test, checks follow SendAndWait, which waits for the datagram counter to rise.
 */
#include "common/Socket/Dmx/poBrevantReceiveThread.h"

#include "common/Socket/Dmx/poBrevantSocket.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/support/luSimBrevantSender.h"

#include <memory>

namespace
{
// A Brevant socket on a free port read by its thread, and a console that
// sends to it from 127.0.0.1.
class poBrevantReceiveThreadTest : public poUniverseFixture
{
protected:
    void SetUp() override
    {
        m_Socket.reset(new poBrevantSocket(nullptr, 6003));
        ASSERT_TRUE(m_Socket->Init(0));
        m_Thread.reset(new poBrevantReceiveThread(&m_Sink, m_Socket.get()));
        ASSERT_TRUE(m_Thread->Start());
        m_Console.reset(new luSimBrevantSender(m_Socket->GetLocalPort()));
        ASSERT_TRUE(m_Console->IsOpen());
    }

    // The thread reads from the socket through a plain pointer, so it is destroyed first.
    void TearDown() override
    {
        m_Thread.reset();
        m_Socket.reset();
    }

    void SendAndWait(const std::vector<uint8_t>& packet)
    {
        // Taken before the send, since the thread can count the block at once. The wait ends when
        // the block is handled, be it accepted or refused.
        const uint64_t before = m_Thread->GetDatagramCount();
        ASSERT_TRUE(m_Console->Send(packet));
        ASSERT_TRUE(WaitForDatagrams(*m_Thread, before + 1));
    }

    // Channel numbers start at 1 and the vector at 0, so channel n is at index n - 1.
    static std::vector<int> Frame(const poUniverse* universe)
    {
        std::vector<int> levels;
        for (int number = 1; number <= 512; ++number)
            levels.push_back(universe->GetDataLevel(number));
        return levels;
    }

    // Outlives the thread that was given its address, as members are destroyed in reverse order.
    poThreadEventSink m_Sink;
    std::unique_ptr<poBrevantSocket> m_Socket;
    std::unique_ptr<poBrevantReceiveThread> m_Thread;
    std::unique_ptr<luSimBrevantSender> m_Console;
};
} // namespace

TEST_F(poBrevantReceiveThreadTest, RunLengthBlocksBecomeWholeFrames)
{
    struct Case
    {
        const char* m_Name;
        int m_Start;
        int m_Count;
        std::vector<uint8_t> m_Coded;
        int m_Universe;
        int m_FirstSlot; // 1-based
        int m_Levels;    // how many slots from the first one are set
        std::vector<uint8_t> m_Expected;
    };
    // Start 600 is 512 + 88, so slot 88 of universe 2. A run of 20 from slot 510 has three slots
    // left. In the last case the second literal wants three bytes and two follow, so it adds
    // nothing, but the first one stays.
    const Case kCases[] = {
        {"run of three", 1, 3, {0x83, 0xFF}, 1, 1, 3, {255, 255, 255}},
        {"second universe", 513, 2, {0x02, 7, 8}, 2, 1, 2, {7, 8}},
        {"inside the universe", 600, 5, {0x85, 0x40}, 2, 88, 5, {64, 64, 64, 64, 64}},
        {"count cuts a run", 1, 10, {0x94, 0x11}, 1, 1, 10, std::vector<uint8_t>(10, 0x11)},
        {"cut at slot 512", 510, 20, {0x94, 0x22}, 1, 510, 3, {0x22, 0x22, 0x22}},
        {"literal cut short", 1, 10, {0x02, 1, 2, 0x03, 3, 4}, 1, 1, 2, {1, 2}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        // Several cases use universe 1, so each adds its own and removes it at the end. The zeros
        // and the frame counter of 1 then belong to this block alone.
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_BREVANT, uint32_t(c.m_Universe));
        SendAndWait(luSimBrevantSender::BuildBlock(c.m_Start, c.m_Count, c.m_Coded));
        std::vector<int> expected(512, 0);
        for (size_t i = 0; i < c.m_Expected.size(); ++i)
            expected[size_t(c.m_FirstSlot - 1) + i] = c.m_Expected[i];
        EXPECT_EQ(expected, Frame(universe));
        // Even a block of two levels sets 512 channels, since the slots it leaves out are written
        // as 0.
        EXPECT_EQ(512, universe->GetChannelCount());
        EXPECT_EQ(1u, universe->GetFrameCounter());
        m_Pool.Remove(universe, true, false, true);
    }
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
    EXPECT_TRUE(m_Sink.m_Requests.empty());
}

TEST_F(poBrevantReceiveThreadTest, EncodedFrameArrivesUnchangedWithItsSender)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_BREVANT, 128);
    std::vector<uint8_t> levels(512);
    // 100 zeros, 200 changing levels and 212 at full give the encoder long runs as well as single
    // values.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i < 100 ? 0 : (i < 300 ? i * 7 : 255));
    // 127 * 512 + 1 = 65025 is the first slot of universe 128, so a full frame fits exactly.
    SendAndWait(luSimBrevantSender::BuildBlock(127 * 512 + 1, 512, luSimBrevantSender::Encode(levels)));
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.end()), Frame(universe));
    ASSERT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(luIpv4Address::kLoopback, universe->GetSenders()[0].m_Address);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
}

TEST_F(poBrevantReceiveThreadTest, BlockPromisingMoreBytesIsDecodedAsFarAsItReaches)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_BREVANT, 1);
    // The run of four is there and fills channels 1 to 4. The missing rest of the promised range
    // does not make the block malformed.
    SendAndWait(luSimBrevantSender::BuildBlock(1, 512, {0x84, 0x30}, luSimBrevantSender::Fault::LyingRange));
    EXPECT_EQ(0x30, universe->GetDataLevel(4));
    EXPECT_EQ(0, universe->GetDataLevel(5));
    EXPECT_EQ(0u, m_Thread->GetMalformedCount());
}

TEST_F(poBrevantReceiveThreadTest, BadDatagramsAreCountedAndReceptionGoesOn)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_BREVANT, 1);
    typedef luSimBrevantSender::Fault Fault;
    // Five faults and the two raw datagrams below, one byte long and 1600 bytes long, make seven
    // malformed ones.
    const Fault kFaults[] = {Fault::WrongMark, Fault::ZeroStart, Fault::ShortHeader, Fault::EndBeforeStart,
                             Fault::RunCodeAtEnd};
    for (Fault fault : kFaults)
        SendAndWait(luSimBrevantSender::BuildBlock(1, 3, {0x83, 0x99}, fault));
    SendAndWait(std::vector<uint8_t>(1, 0x80));
    SendAndWait(std::vector<uint8_t>(1600, 0xFF));
    EXPECT_EQ(sizeof(kFaults) / sizeof(kFaults[0]) + 2, m_Thread->GetMalformedCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());

    // The same block without a fault is taken, so it was the faults that had the others refused.
    SendAndWait(luSimBrevantSender::BuildBlock(1, 3, {0x83, 0x99}));
    EXPECT_EQ(1u, universe->GetFrameCounter());
    EXPECT_EQ(0x99, universe->GetDataLevel(3));
}

TEST_F(poBrevantReceiveThreadTest, UnknownUniverseIsRequestedOnceThenCreatedUniverseReceives)
{
    // The main frame's part, as it answers a request.
    m_Sink.m_OnRequest = [this](const poThreadEventSink::Request& request)
    {
        // The name is formatted from type and number, which gives the "3 Brevant" checked below.
        AddUniverse(request.m_Type, uint32_t(request.m_Number),
                    poUniverseRef::Format(request.m_Type, request.m_Number));
    };
    // 2 * 512 + 1 = 1025 is slot 1 of universe 3. The second block must not lead to another
    // request.
    SendAndWait(luSimBrevantSender::BuildBlock(2 * 512 + 1, 1, {0x01, 5}));
    SendAndWait(luSimBrevantSender::BuildBlock(2 * 512 + 1, 1, {0x01, 6}));
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{3, poUNIVERSE_TYPE_BREVANT}}), m_Sink.m_Requests);
    poUniverse* universe = poUniverse::FindUniverseForThread(3, poUNIVERSE_TYPE_BREVANT);
    ASSERT_NE(nullptr, universe);
    EXPECT_EQ("3 Brevant", universe->GetName());

    // Sent after the universe is known to exist, so its level has to arrive.
    SendAndWait(luSimBrevantSender::BuildBlock(2 * 512 + 1, 1, {0x01, 7}));
    EXPECT_EQ(7, universe->GetDataLevel(1));
}

TEST_F(poBrevantReceiveThreadTest, DeletingUniverseClearsItsEntry)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_BREVANT, 5);
    // 4 * 512 + 1 = 2049 is slot 1 of universe 5. The block makes the thread enter the universe in
    // its table.
    SendAndWait(luSimBrevantSender::BuildBlock(4 * 512 + 1, 1, {0x01, 1}));
    ASSERT_EQ(universe, m_Thread->GetTableEntry(5));
    m_Pool.Remove(universe, true, false, true);
    // Removal has to clear the entry, or the next block would be written through a pointer to a
    // universe that has left the pool. With the entry gone, that block leads to a request.
    EXPECT_EQ(nullptr, m_Thread->GetTableEntry(5));
    SendAndWait(luSimBrevantSender::BuildBlock(4 * 512 + 1, 1, {0x01, 1}));
    EXPECT_EQ((std::vector<poThreadEventSink::Request>{{5, poUNIVERSE_TYPE_BREVANT}}), m_Sink.m_Requests);
}
