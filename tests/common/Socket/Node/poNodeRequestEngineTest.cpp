/*
 * Drives the request engine through simulated time and checks what it hands to a recording sender,
 * and when. The test moves the sender's clock and passes the same time to the engine's Tick, so
 * the two have to advance together for the recorded times to mean anything. While an exchange
 * runs, an unanswered request is repeated after 500 ms and then every 300 ms until it is given up;
 * RDM requests and messages sent beside it leave it and its wait alone.
 */
#include "common/Socket/Node/poNodeRequestEngine.h"

#include "Library/object/luTrace.h"
#include "tests/support/luRecordingNodeSender.h"

#include <gtest/gtest.h>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kNode = 0x7F000002; // 127.0.0.2

struct NodeRequestEngine : ::testing::Test
{
    // Sender and address are in place before a test sends anything; tracing goes off here and on
    // again in the destructor.
    NodeRequestEngine()
    {
        luTraceEnable(false);
        m_Engine.SetSender(&m_Sender);
        m_Engine.SetAddress(kNode);
    }
    ~NodeRequestEngine() override { luTraceEnable(true); }

    void SendReadConfig()
    {
        uint8_t message[kReadConfigSize] = {};
        PutU16(message + 6, NODE_OP_READ_CONFIG);
        m_Engine.Send(message, sizeof(message));
    }

    // Ticks of 50 ms up to the time given; returns the first result that
    // was not Nothing.
    poNodeRequestEngine::TickResult RunUntil(int time, bool running = true)
    {
        poNodeRequestEngine::TickResult first = poNodeRequestEngine::TickResult::Nothing;
        while (m_Sender.m_Now < time)
        {
            // The clock moves before the tick, so a repetition is recorded at the time of the tick
            // that caused it.
            m_Sender.m_Now += 50;
            const poNodeRequestEngine::TickResult result = m_Engine.Tick(50, running);
            // Later results are dropped: a run that repeats the request and then gives it up
            // reports Retried.
            if (first == poNodeRequestEngine::TickResult::Nothing)
                first = result;
        }
        return first;
    }

    std::vector<int> SendTimes() const
    {
        std::vector<int> times;
        for (const luRecordingNodeSender::Sent& sent : m_Sender.m_Sent)
            times.push_back(sent.m_Time);
        return times;
    }

    // Declared before the engine, which is given a pointer to it, so it is destroyed after the
    // engine.
    luRecordingNodeSender m_Sender;
    poNodeRequestEngine m_Engine;
};
} // namespace

TEST_F(NodeRequestEngine, SendWritesTheHeaderAndKeepsACopy)
{
    SendReadConfig();
    const std::vector<uint8_t> kReadConfig = {
        0x00, 0x36, 0x93, 0x16, // protocol identifier
        0x00, 0x01,             // version
        0x00, 0x21,             // NODE_OP_READ_CONFIG
    };
    ASSERT_EQ(1u, m_Sender.m_Sent.size());
    EXPECT_EQ(kReadConfig, m_Sender.m_Sent[0].m_Bytes);
    EXPECT_EQ(kNode, m_Sender.m_Sent[0].m_Address);
    EXPECT_EQ(0x21, m_Engine.GetKeptOpcode());
    EXPECT_EQ(500, m_Engine.GetTimeout());
    EXPECT_EQ(5, m_Engine.GetRetriesLeft());
}

TEST_F(NodeRequestEngine, AMessageSentBesideLeavesTheKeptRequestAndItsTime)
{
    SendReadConfig();
    RunUntil(200);
    uint8_t identify[kIdentifySize] = {};
    PutU16(identify + 6, NODE_OP_IDENTIFY);
    PutU32(identify + 8, 10000);
    EXPECT_TRUE(m_Engine.SendBeside(identify, sizeof(identify)));
    const std::vector<uint8_t> kIdentify = {
        0x00, 0x36, 0x93, 0x16, // protocol identifier
        0x00, 0x01,             // version
        0x00, 0x04,             // NODE_OP_IDENTIFY
        0x00, 0x00, 0x27, 0x10, // 10000
    };
    ASSERT_EQ(2u, m_Sender.m_Sent.size());
    EXPECT_EQ(kIdentify, m_Sender.m_Sent[1].m_Bytes);
    EXPECT_EQ(0x21, m_Engine.GetKeptOpcode());
    // The read is repeated at 500 ms as if nothing had gone between; the
    // identify never is.
    RunUntil(900);
    // 500 ms for the first wait and 300 for the next give 500 and 800; the message at 200 moved
    // neither.
    EXPECT_EQ((std::vector<int>{0, 200, 500, 800}), SendTimes());
    EXPECT_EQ(0x21, GetU16(m_Sender.m_Sent[2].m_Bytes.data() + 6));
    EXPECT_EQ(0x21, GetU16(m_Sender.m_Sent[3].m_Bytes.data() + 6));
}

TEST_F(NodeRequestEngine, SilentNodeGetsTheRequestSixTimesThenIsGivenUp)
{
    SendReadConfig();
    EXPECT_EQ(poNodeRequestEngine::TickResult::Retried, RunUntil(1950));
    // Five repetitions follow the first sending; the last goes at 500 + 4 * 300 = 1700 ms.
    EXPECT_EQ((std::vector<int>{0, 500, 800, 1100, 1400, 1700}), SendTimes());
    for (const luRecordingNodeSender::Sent& sent : m_Sender.m_Sent)
        EXPECT_EQ(m_Sender.m_Sent[0].m_Bytes, sent.m_Bytes);
    EXPECT_TRUE(m_Engine.HasKept());
    // One more tick reaches 2000 ms, 300 after the sixth sending, with no retry left.
    m_Sender.m_Now += 50;
    EXPECT_EQ(poNodeRequestEngine::TickResult::GaveUp, m_Engine.Tick(50, true));
    EXPECT_FALSE(m_Engine.HasKept());
    EXPECT_EQ(-1, m_Engine.GetKeptOpcode());
    EXPECT_EQ(poNodeRequestEngine::TickResult::Nothing, RunUntil(5000));
    EXPECT_EQ(6u, m_Sender.m_Sent.size());
}

TEST_F(NodeRequestEngine, RequestOutsideAnExchangeIsNeverRepeated)
{
    SendReadConfig();
    // With running false the end of the wait is neither reported nor answered with a repetition.
    EXPECT_EQ(poNodeRequestEngine::TickResult::Nothing, RunUntil(5000, false));
    EXPECT_EQ(1u, m_Sender.m_Sent.size());
}

TEST_F(NodeRequestEngine, TimeOutWithoutRepetitionIsReported)
{
    SendReadConfig();
    m_Sender.m_Now = 500;
    // A single tick covers the whole wait; the third argument forbids the repetition, so the
    // result is TimedOut instead of Retried.
    EXPECT_EQ(poNodeRequestEngine::TickResult::TimedOut, m_Engine.Tick(500, true, false));
    EXPECT_EQ(1u, m_Sender.m_Sent.size());
}

TEST_F(NodeRequestEngine, EmptyRequestChangesNothing)
{
    SendReadConfig();
    RunUntil(100);
    uint8_t message[8] = {};
    PutU16(message + 6, NODE_OP_IDENTIFY);
    EXPECT_FALSE(m_Engine.Send(message, 0));
    EXPECT_EQ(1u, m_Sender.m_Sent.size());
    EXPECT_EQ(0x21, m_Engine.GetKeptOpcode());
    // 500 less the 100 ms run so far: the refused call did not restart the wait.
    EXPECT_EQ(400, m_Engine.GetTimeout());
}

TEST_F(NodeRequestEngine, RdmRequestTravelsBesideTheKeptRequest)
{
    SendReadConfig();
    RunUntil(400);
    uint8_t rdm[kRdmDeviceListSize] = {};
    BuildRdmDeviceList(0, rdm);
    // The same Send takes RDM requests but keeps their opcode apart, so the read still has 100 of
    // its 500 ms left.
    m_Engine.Send(rdm, sizeof(rdm));
    EXPECT_EQ(0x21, m_Engine.GetKeptOpcode()) << "the exchange keeps its request";
    EXPECT_EQ(0xB1, m_Engine.GetKeptRdmOpcode());
    EXPECT_EQ(100, m_Engine.GetTimeout() + 0) << "and its time-out";
    RunUntil(600);
    ASSERT_EQ(3u, m_Sender.m_Sent.size());
    EXPECT_EQ(0x21, m_Sender.m_Sent[2].m_Bytes[7]) << "the repetition is the exchange's request";
}

TEST_F(NodeRequestEngine, CrossingRdmAnswersOfEachKindSentArePassedOn)
{
    uint8_t control[kRdmControlSize] = {};
    BuildRdmControl(0, 3, control);
    uint8_t table[kRdmDeviceListSize] = {};
    BuildRdmDeviceList(0, table);
    uint8_t packet[10] = {};
    PutU16(packet + 6, NODE_OP_RDM_PACKET);
    // The order matters: the packet goes last and becomes the kept kind, whose answers are taken
    // repeatedly, while the two before it are owed one answer each.
    m_Engine.Send(control, sizeof(control));
    m_Engine.Send(table, sizeof(table));
    m_Engine.Send(packet, sizeof(packet));
    ASSERT_EQ(0xB2, m_Engine.GetKeptRdmOpcode());
    EXPECT_TRUE(m_Engine.TakeRdmAnswer(0xB1, 0)) << "a table answer that crossed the packet";
    EXPECT_TRUE(m_Engine.TakeRdmAnswer(0xB0, 0)) << "a control answer that crossed both";
    EXPECT_FALSE(m_Engine.TakeRdmAnswer(0xB0, 0)) << "answered already";
    EXPECT_FALSE(m_Engine.TakeRdmAnswer(0xB1, 0));
    // The last kind's answers keep coming: one packet per port may be out.
    EXPECT_TRUE(m_Engine.TakeRdmAnswer(0xB2, 0));
    EXPECT_TRUE(m_Engine.TakeRdmAnswer(0xB2, 0));
    EXPECT_FALSE(m_Engine.TakeRdmAnswer(0x21, 0)) << "not an RDM answer";
}

TEST_F(NodeRequestEngine, HeldRequestNeitherRunsOutNorRepeats)
{
    SendReadConfig();
    m_Engine.SetHeld(true);
    EXPECT_EQ(poNodeRequestEngine::TickResult::Nothing, RunUntil(10000));
    EXPECT_EQ(1u, m_Sender.m_Sent.size());
    m_Engine.SetHeld(false);
    EXPECT_EQ(500, m_Engine.GetTimeout()) << "releasing starts a fresh wait";
    // 450 ms after the release is still short of the fresh wait, 500 is not; the 10 seconds held
    // count for nothing.
    RunUntil(10450);
    EXPECT_EQ(1u, m_Sender.m_Sent.size());
    RunUntil(10500);
    EXPECT_EQ(2u, m_Sender.m_Sent.size());
}
