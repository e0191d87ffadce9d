#include "common/RDM/poRdmTransportQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

namespace
{
// A device with a list of request records to give.
struct Device
{
    bool TakeNextRequest(uint8_t request[poRdmRequest::kSize])
    {
        if (m_Requests.empty())
            return false;
        std::memset(request, 0, poRdmRequest::kSize);
        std::memcpy(request, m_Requests.front().data(), m_Requests.front().size());
        m_Requests.pop_front();
        return true;
    }
    std::deque<std::vector<uint8_t>> m_Requests;
};

// A record of length field 24 whose last message byte and checksum are
// marked, with a byte behind them that is no part of the message.
std::vector<uint8_t> Record(uint8_t mark)
{
    std::vector<uint8_t> record(26, 0);
    record[0] = 0x01; // sub-start code
    record[1] = 24;   // length: start code .. parameter data length
    record[22] = mark; // parameter data length (last message byte)
    record[23] = 0xAB; // checksum
    record[24] = 0xCD;
    record[25] = 0xEE; // beyond the message
    return record;
}

// The same record as a GET or a SET.
std::vector<uint8_t> Command(uint8_t commandClass, uint8_t mark)
{
    std::vector<uint8_t> record = Record(mark);
    record[19] = commandClass;
    return record;
}

struct Sent
{
    std::vector<uint8_t> m_Bytes;
    Device* m_Device;
    int m_Time;
};

struct RdmTransportQueue : ::testing::Test
{
    RdmTransportQueue()
    {
        m_Queue.m_Send = [this](const uint8_t* message, size_t length, Device* device)
        { m_Sent.push_back({std::vector<uint8_t>(message, message + length), device, m_Now}); };
    }

    void Run(int until, bool mayStart = true)
    {
        for (; m_Now < until;)
        {
            m_Now += 10;
            m_Queue.Process(10, mayStart);
        }
    }

    poRdmTransportQueue<Device> m_Queue;
    std::vector<Sent> m_Sent;
    int m_Now = 0;
};
} // namespace

TEST_F(RdmTransportQueue, OneRequestInFlightSentThreeTimesTwoHundredMillisecondsApartThenGivenUp)
{
    Device a, b;
    a.m_Requests = {Record(0)};
    b.m_Requests = {Record(0)};
    ASSERT_TRUE(m_Queue.Push(&a));
    ASSERT_TRUE(m_Queue.Push(&b));
    Run(700);
    ASSERT_EQ(4u, m_Sent.size());
    const int kTimes[] = {10, 210, 410, 610};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(kTimes[i], m_Sent[i].m_Time) << i;
    EXPECT_EQ(&a, m_Sent[2].m_Device);
    EXPECT_EQ(&b, m_Sent[3].m_Device) << "given up, the next device's request goes in the same tick";
    EXPECT_EQ(&b, m_Queue.GetAwaited());
}

// A SET acts on the device (an address, a reset): sent again while its
// answer can still come, a slow device would take it twice. It goes once
// and its answer is awaited as long as the three sends of a GET and more;
// a GET keeps its pace.
TEST_F(RdmTransportQueue, ASetGoesOnceAndItsAnswerIsAwaitedLongerThanTheThreeSendsOfAGet)
{
    Device a, b;
    a.m_Requests = {Command(0x30, 1), Command(0x20, 2)};
    b.m_Requests = {Command(0x20, 3)};
    m_Queue.Push(&a);
    m_Queue.Push(&b);
    m_Queue.Push(&a);
    Run(1000);
    ASSERT_EQ(1u, m_Sent.size()) << "the SET went once";
    EXPECT_EQ(&a, m_Queue.GetAwaited());
    Run(1010);
    ASSERT_EQ(2u, m_Sent.size());
    EXPECT_EQ(1010, m_Sent[1].m_Time) << "given up after a second, the next request goes";
    EXPECT_EQ(&b, m_Sent[1].m_Device);
    Run(2000);
    ASSERT_EQ(6u, m_Sent.size());
    const int kTimes[] = {1210, 1410, 1610, 1810};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(kTimes[i], m_Sent[i + 2].m_Time) << "a GET is sent three times, 200 ms apart";
    EXPECT_EQ(2, m_Sent[5].m_Bytes[22]);
}

// An answer that arrived while the window was busy waits to be read: it is
// read before the request is sent again, and it ends the wait.
TEST_F(RdmTransportQueue, AnAnswerAlreadyReceivedIsReadBeforeARepeatIsDecided)
{
    Device a, b;
    a.m_Requests = {Command(0x20, 1)};
    b.m_Requests = {Command(0x30, 2)};
    m_Queue.Push(&a);
    m_Queue.Push(&b);
    bool answered = false;
    int reads = 0;
    m_Queue.m_ReadAnswers = [&]
    {
        ++reads;
        if (answered)
            m_Queue.StopWaiting();
    };
    Run(100);
    answered = true;
    Run(210);
    EXPECT_EQ(1, reads) << "read once the answer was due, not on every tick";
    ASSERT_EQ(2u, m_Sent.size());
    EXPECT_EQ(&b, m_Sent[1].m_Device) << "no repeat: the next request went";
    answered = false;
    Run(1210);
    EXPECT_EQ(2, reads) << "and before a SET is given up";
    EXPECT_FALSE(m_Queue.IsWaiting());
    EXPECT_EQ(2u, m_Sent.size());
}

TEST_F(RdmTransportQueue, TheWholeMessageAndItsChecksumTravelAndNothingBehindThem)
{
    Device a;
    a.m_Requests = {Record(0x00)};
    m_Queue.Push(&a);
    Run(10);
    ASSERT_EQ(1u, m_Sent.size());
    const std::vector<uint8_t> expected = {0x01, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,    0,  0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD};
    EXPECT_EQ(expected, m_Sent[0].m_Bytes);
}

TEST_F(RdmTransportQueue, AnAnswerEndsTheWaitAndARemovedDeviceIsNeitherAskedNorAwaited)
{
    Device a, b;
    a.m_Requests = {Record(1), Record(2)};
    b.m_Requests = {Record(3)};
    m_Queue.Push(&a);
    m_Queue.Push(&b);
    m_Queue.Push(&a);
    Run(10);
    ASSERT_TRUE(m_Queue.IsWaiting());
    m_Queue.StopWaiting();
    Run(20);
    ASSERT_EQ(2u, m_Sent.size());
    EXPECT_EQ(&b, m_Sent[1].m_Device);
    m_Queue.Remove(&b);
    EXPECT_FALSE(m_Queue.IsWaiting());
    EXPECT_EQ(nullptr, m_Queue.GetAwaited());
    m_Queue.Remove(&a);
    Run(1000);
    EXPECT_EQ(2u, m_Sent.size()) << "nothing was left in line";
    EXPECT_EQ(0, m_Queue.GetQueue().GetCount());
}

TEST_F(RdmTransportQueue, RequestsThatCannotTravelAreDroppedAndTheHoldOffHoldsTheNext)
{
    Device a;
    std::vector<uint8_t> tooShort = Record(0);
    tooShort[1] = 23;
    std::vector<uint8_t> empty(poRdmRequest::kSize, 0);
    std::vector<uint8_t> longest(poRdmRequest::kSize, 0);
    longest[0] = 0x01;
    longest[1] = 255; // 231 bytes of data: the checksum ends the record
    a.m_Requests = {tooShort, empty, Record(4), longest};
    for (int i = 0; i < 4; ++i)
        m_Queue.Push(&a);
    int prepared = 0;
    m_Queue.m_Prepare = [&prepared](uint8_t* request, Device*)
    {
        ++prepared;
        return request[22] != 4; // refuses the marked one
    };
    Run(30);
    EXPECT_TRUE(m_Sent.empty());
    EXPECT_EQ(1, prepared) << "only a request that can travel is prepared";
    Run(100, false);
    EXPECT_TRUE(m_Sent.empty()) << "held off";
    Run(110);
    ASSERT_EQ(1u, m_Sent.size());
    EXPECT_EQ(256u, m_Sent[0].m_Bytes.size());
}
