// How a firmware run takes the acknowledgements of its blocks, driven by
// hand: the updater's requests are recorded by its sender and reach no
// device, the answers are handed to it with the moment they arrived, and
// the clock and the ticks are the test's.
#include "common/Socket/Remote/poUpdateSocket.h"

#include "tests/common/Socket/Remote/poUpdateTestSupport.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
const uint32_t kNode = 0x7F000602; // 127.0.6.2

// The node's answers: the header alone, 12 34 56 78, the opcode high byte
// first, 00 00.
const std::vector<uint8_t> kConnectReply = {0x12, 0x34, 0x56, 0x78, 0x00, 0x21, 0x00, 0x00};
const std::vector<uint8_t> kEraseReply = {0x12, 0x34, 0x56, 0x78, 0x01, 0x41, 0x00, 0x00};
const std::vector<uint8_t> kWriteReply = {0x12, 0x34, 0x56, 0x78, 0x02, 0x51, 0x00, 0x00};
const std::vector<uint8_t> kResetReply = {0x12, 0x34, 0x56, 0x78, 0x00, 0x31, 0x00, 0x00};

// The node's query reply, 186 bytes.
std::vector<uint8_t> QueryReply()
{
    std::vector<uint8_t> reply(186, 0);
    const uint8_t header[8] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    const char model[] = "Poltra node8"; // 8..31 model name, zero-ended
    std::copy(model, model + sizeof(model), reply.begin() + 8);
    reply[33] = 0x01; // 32..33 device number 1
    reply[44] = 0xFF; // 44..47 mask 255.0.0.0
    reply[48] = 0x00; // 48..49 platform 00 07, as the image's bytes 30..31
    reply[49] = 0x07;
    const char firmware[] = "V 3.10"; // 56.. firmware text, zero-ended
    std::copy(firmware, firmware + sizeof(firmware), reply.begin() + 56);
    return reply;
}

struct UpdateAcknowledgements : poUpdateFixture
{
    // A selected node of the show at kNode and a run of an image of that
    // size, brought to the moment its first block went out.
    void StartWriting(size_t imageSize)
    {
        m_Sent.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        AddNode("VRK Poltra node8", kNode);
        m_Prompt.AnswerText(m_Folder.Put("f.dfu", Image(imageSize)));
        m_Updater.UpdateFirmware();
        ASSERT_TRUE(
            TickUntil([this] { return m_Updater.GetState() == poUpdateSocket::UPDATE_CHECK_PLATFORM; }, 20));
        Answer(QueryReply());
        ASSERT_EQ(poUpdateSocket::UPDATE_CONNECTING, m_Updater.GetState());
        Answer(kConnectReply);
        ASSERT_TRUE(TickUntil([this] { return m_Updater.GetState() == poUpdateSocket::UPDATE_ERASING; }, 60));
        Answer(kEraseReply);
        ASSERT_EQ(poUpdateSocket::UPDATE_WRITING, m_Updater.GetState());
        ASSERT_EQ(1u, Blocks().size());
    }

    // After the reset: the node answers it, comes back and the run ends.
    void FinishRun()
    {
        Answer(kResetReply);
        ASSERT_TRUE(
            TickUntil([this] { return m_Updater.GetState() == poUpdateSocket::UPDATE_WAIT_DEVICE; }, 20));
        Answer(QueryReply());
        ASSERT_FALSE(m_Updater.IsBusy());
    }

    // An answer from the node that arrived then (now when not said).
    void Answer(const std::vector<uint8_t>& bytes, int64_t arrival = -1)
    {
        m_Updater.HandleDatagram(bytes.data(), bytes.size(), kNode, arrival < 0 ? m_NowUs : arrival);
    }

    // The node's acknowledgement now and its copy 100 us later, as a node
    // that sends copies answers.
    void AnswerWithCopy()
    {
        const int64_t at = m_NowUs;
        Answer(kWriteReply);
        AdvanceTo(at + 100);
        Answer(kWriteReply);
    }

    // The block numbers of the write requests, in the order they went
    // out (bytes 8..11, low byte first).
    std::vector<uint32_t> Blocks() const
    {
        std::vector<uint32_t> numbers;
        for (const std::vector<uint8_t>& write : SentTo(kNode, 0x0250))
            numbers.push_back(uint32_t(write[8]) | uint32_t(write[9]) << 8 | uint32_t(write[10]) << 16 |
                              uint32_t(write[11]) << 24);
        return numbers;
    }

    // When the last write request went out.
    int64_t LastBlockAt() const
    {
        for (auto sent = m_Sent.rbegin(); sent != m_Sent.rend(); ++sent)
        {
            if (sent->m_Bytes.size() > 5 && sent->m_Bytes[4] == 0x02 && sent->m_Bytes[5] == 0x50)
                return sent->m_At;
        }
        return -1;
    }

    // A tick of the updater at that moment.
    void TickAt(int64_t micros)
    {
        AdvanceTo(micros);
        m_Updater.OnTick();
    }
};

constexpr int64_t kTickMicros = poUpdateSocket::kTimerInterval * 1000;
} // namespace

TEST_F(UpdateAcknowledgements, AnAcknowledgementCountsHoweverSoonItFollowsItsBlock)
{
    // How long after each block went out its acknowledgement arrived.
    struct Case
    {
        const char* name;
        std::vector<int64_t> micros;
    };
    const Case kCases[] = {
        {"the first in 400 us, the others in 100 to 150 us", {400, 100, 150, 100, 120}},
        {"each at once", {0, 0, 0, 0, 0}},
        {"each in 20 us", {20, 20, 20, 20, 20}},
        {"each in 5 ms", {5000, 5000, 5000, 5000, 5000}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWriting(5 * 256));
        for (size_t i = 0; i < c.micros.size(); ++i)
        {
            // What follows an acknowledgement goes out by the next tick at
            // the latest.
            if (Blocks().size() == i)
                TickAt(m_NowUs + kTickMicros);
            ASSERT_EQ(i + 1, Blocks().size());
            AdvanceTo(LastBlockAt() + c.micros[i]);
            Answer(kWriteReply);
        }
        if (SentTo(kNode, 0x0030).empty())
            TickAt(m_NowUs + kTickMicros);
        EXPECT_EQ((std::vector<uint32_t>{2, 3, 4, 5, 6}), Blocks());
        EXPECT_EQ(1u, SentTo(kNode, 0x0030).size());
        ASSERT_NO_FATAL_FAILURE(FinishRun());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(UpdateAcknowledgements, WhatFollowsAnAcknowledgementGoesOutWhenItsQuietTimeEnds)
{
    // The quiet time runs from the acknowledgement's arrival; a copy
    // within it changes nothing. It is a tick long after the first block
    // (which shows whether the node sends copies), after a block that went
    // out twice and before the reset. The blocks before the one looked at
    // are answered with their copies.
    struct Case
    {
        const char* name;
        size_t block;  // image block index
        bool repeated; // it went out again before its answer
        int64_t quiet;
    };
    const Case kCases[] = {
        {"after the first block", 0, false, poUpdateSocket::kLongQuietMicros},
        {"after a later block", 1, false, poUpdateSocket::kQuietMicros},
        {"after a block sent twice", 1, true, poUpdateSocket::kLongQuietMicros},
        {"after the last block", 2, false, poUpdateSocket::kLongQuietMicros},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWriting(3 * 256));
        for (size_t i = 0; i < c.block; ++i)
        {
            AdvanceTo(LastBlockAt() + 100);
            AnswerWithCopy();
            AdvanceTo(m_Updater.GetDueAt());
            ASSERT_TRUE(m_Updater.ProcessDue());
        }
        if (c.repeated)
        {
            const size_t before = Blocks().size();
            ASSERT_TRUE(TickUntil([&] { return Blocks().size() > before; }, 30));
        }
        AdvanceTo(LastBlockAt() + 100);
        const int64_t acknowledged = m_NowUs;
        Answer(kWriteReply);
        EXPECT_EQ(acknowledged + c.quiet, m_Updater.GetDueAt());
        const size_t sent = m_Sent.size();
        AdvanceTo(acknowledged + 100);
        Answer(kWriteReply);
        AdvanceTo(acknowledged + c.quiet - 1);
        EXPECT_FALSE(m_Updater.ProcessDue());
        EXPECT_EQ(sent, m_Sent.size());
        AdvanceTo(acknowledged + c.quiet);
        EXPECT_TRUE(m_Updater.ProcessDue());
        ASSERT_EQ(sent + 1, m_Sent.size());
        EXPECT_EQ(INT64_MAX, m_Updater.GetDueAt());
        // The next block, and it waits for its own answer; or the reset.
        if (c.block == 2)
            EXPECT_EQ(1u, SentTo(kNode, 0x0030).size());
        else
        {
            EXPECT_EQ(uint32_t(c.block + 3), Blocks().back());
            TickAt(m_NowUs + kTickMicros);
            EXPECT_EQ((c.block + 1) * 256, m_Updater.GetOffset());
            EXPECT_EQ(uint32_t(c.block + 3), Blocks().back());
        }
        EXPECT_TRUE(Messages().empty());
        // The rest of the run.
        while (SentTo(kNode, 0x0030).empty())
        {
            AdvanceTo(LastBlockAt() + 100);
            AnswerWithCopy();
            TickAt(m_NowUs + kTickMicros);
        }
        ASSERT_NO_FATAL_FAILURE(FinishRun());
    }
}

TEST_F(UpdateAcknowledgements, ACopyOfAnAcknowledgementNeverCountsForTheNextBlock)
{
    // Block 3 is acknowledged 100 us after it went out, and the answer
    // comes again copyAfter later. Block 4 goes out when the quiet time
    // ends, or later when the program was busy; the copy is read before
    // it or only after it went out (it waited on the socket).
    struct Case
    {
        const char* name;
        int64_t copyAfter;
        int64_t nextAfter; // from the acknowledgement to the next block
        bool readAfterNext;
    };
    const int64_t quiet = poUpdateSocket::kQuietMicros;
    const Case kCases[] = {
        {"100 us behind", 100, quiet, false},
        {"just within the quiet time", quiet - 1, quiet, false},
        {"5 ms behind, the next block 10 ms late, read before it", 5000, 10000, false},
        {"5 ms behind, the next block 10 ms late, read after it", 5000, 10000, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWriting(3 * 256));
        AdvanceTo(LastBlockAt() + 100);
        Answer(kWriteReply);
        AdvanceTo(m_Updater.GetDueAt());
        ASSERT_TRUE(m_Updater.ProcessDue());
        AdvanceTo(LastBlockAt() + 100);
        const int64_t acknowledged = m_NowUs;
        Answer(kWriteReply);
        if (!c.readAfterNext)
        {
            AdvanceTo(acknowledged + c.copyAfter);
            Answer(kWriteReply);
        }
        AdvanceTo(acknowledged + c.nextAfter);
        ASSERT_TRUE(m_Updater.ProcessDue());
        ASSERT_EQ((std::vector<uint32_t>{2, 3, 4}), Blocks());
        EXPECT_EQ(acknowledged + c.nextAfter, LastBlockAt());
        if (c.readAfterNext)
            Answer(kWriteReply, acknowledged + c.copyAfter);
        // Block 4 is still out: nothing follows it until its own answer,
        // neither at the end of a quiet time nor at a tick before its
        // repeat.
        AdvanceTo(m_NowUs + 3 * quiet);
        EXPECT_FALSE(m_Updater.ProcessDue());
        TickAt(m_NowUs + kTickMicros);
        EXPECT_EQ((std::vector<uint32_t>{2, 3, 4}), Blocks());
        EXPECT_TRUE(SentTo(kNode, 0x0030).empty());
        EXPECT_EQ(512u, m_Updater.GetOffset());
        AnswerWithCopy();
        TickAt(m_NowUs + kTickMicros);
        EXPECT_EQ((std::vector<uint32_t>{2, 3, 4}), Blocks());
        ASSERT_NO_FATAL_FAILURE(FinishRun());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(UpdateAcknowledgements, ABlockWhoseRequestOrAnswerWasLostGoesOutAgain)
{
    // One block of four gets no answer at first: it is repeated on the
    // ticks' schedule (the first block after 1.1 s, the others after
    // 2.1 s). With lateAnswers, the answer to the first send arrives only
    // after the repeat, and the repeat's own answer 5 ms after that: it
    // must not count for the next block.
    struct Case
    {
        const char* name;
        size_t lost; // image block index
        bool lateAnswers;
        int ticksToRepeat;
        std::vector<uint32_t> blocks;
    };
    const Case kCases[] = {
        {"the first block's request lost", 0, false, 11, {2, 2, 3, 4, 5}},
        {"the third block's request lost", 2, false, 21, {2, 3, 4, 4, 5}},
        {"the third block's answer late, after its repeat", 2, true, 21, {2, 3, 4, 4, 5}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWriting(4 * 256));
        for (size_t i = 0; i < 4; ++i)
        {
            // What is due goes out on time, as the short timer sends it.
            if (m_Updater.GetDueAt() != INT64_MAX)
            {
                AdvanceTo(m_Updater.GetDueAt());
                ASSERT_TRUE(m_Updater.ProcessDue());
            }
            if (i == c.lost)
            {
                const size_t before = Blocks().size();
                int ticks = 0;
                while (Blocks().size() == before && ticks < 50)
                {
                    TickAt(m_NowUs + kTickMicros);
                    ++ticks;
                }
                EXPECT_EQ(c.ticksToRepeat, ticks);
                if (c.lateAnswers)
                {
                    AdvanceTo(LastBlockAt() + 50);
                    Answer(kWriteReply);
                    AdvanceTo(m_NowUs + 5000);
                    EXPECT_FALSE(m_Updater.ProcessDue());
                    Answer(kWriteReply);
                    continue;
                }
            }
            AdvanceTo(LastBlockAt() + 100);
            Answer(kWriteReply);
        }
        TickAt(m_NowUs + kTickMicros);
        EXPECT_EQ(c.blocks, Blocks());
        EXPECT_EQ(1u, SentTo(kNode, 0x0030).size());
        ASSERT_NO_FATAL_FAILURE(FinishRun());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(UpdateAcknowledgements, OnceANodeSentCopiesAnAcknowledgementWithoutOneSendsItsBlockAgain)
{
    // A copy that comes later than the quiet time, after the next block
    // went out, cannot be told from that block's answer; were that block
    // lost, the copy would count for it. So an acknowledgement without its
    // copy, from a node that has sent copies, is not trusted: its block
    // goes again, and the acknowledgement of that repeat is taken alone.
    // A node that stops sending copies has every further block sent twice.
    // Each answer comes 100 us after the block went out, with its copy
    // 100 us later or alone.
    struct Case
    {
        const char* name;
        std::vector<bool> copies; // one an answer, in order
        std::vector<uint32_t> blocks;
    };
    const Case kCases[] = {
        {"a node that never sends copies", {false, false, false, false}, {2, 3, 4, 5}},
        {"a node that always sends copies", {true, true, true, true}, {2, 3, 4, 5}},
        {"a copy missing once", {true, false, true, true, true}, {2, 3, 3, 4, 5}},
        {"a node that no longer sends copies",
         {true, false, false, false, false, false, false},
         {2, 3, 3, 4, 4, 5, 5}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWriting(4 * 256));
        for (bool copy : c.copies)
        {
            AdvanceTo(LastBlockAt() + 100);
            if (copy)
                AnswerWithCopy();
            else
                Answer(kWriteReply);
            // What follows goes out when the quiet time ends.
            AdvanceTo(m_Updater.GetDueAt());
            ASSERT_TRUE(m_Updater.ProcessDue());
        }
        EXPECT_EQ(c.blocks, Blocks());
        EXPECT_EQ(1u, SentTo(kNode, 0x0030).size());
        ASSERT_NO_FATAL_FAILURE(FinishRun());
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(UpdateAcknowledgements, TheShortTimerSendsTheNextBlockWithoutWaitingForATick)
{
    // A block in the middle of the run: the quiet time after its answer is
    // the short one, far below a tick (after the first and the last block
    // it is a tick long, and a tick would be as soon).
    ASSERT_NO_FATAL_FAILURE(StartWriting(3 * 256));
    Answer(kWriteReply);
    AdvanceTo(m_NowUs + poUpdateSocket::kLongQuietMicros);
    ASSERT_TRUE(m_Updater.ProcessDue());
    ASSERT_EQ(2u, Blocks().size());
    // The updater's timers may run now, on the test's clock; the event loop
    // does not run, so no tick comes: the short timer's expiry is handed to
    // the updater as the toolkit hands it, when the test says.
    m_Updater.SetTimerRunning(true);
    Answer(kWriteReply);
    EXPECT_EQ(static_cast<int>(poUpdateSocket::kQuietMicros / 1000), m_Updater.GetQuietTimerDelay())
        << "the short timer runs for the quiet time";
    ASSERT_LT(m_Updater.GetQuietTimerDelay(), poUpdateSocket::kTimerInterval);
    wxTimer expiry(&m_Updater, poUpdateSocket::kQuietTimerId);
    // Early by the rounding to milliseconds: it sends nothing and waits
    // the rest.
    AdvanceTo(m_Updater.GetDueAt() - 400);
    expiry.Notify();
    EXPECT_EQ(2u, Blocks().size());
    EXPECT_EQ(1, m_Updater.GetQuietTimerDelay());
    // At the end of the quiet time its expiry sends the next block.
    AdvanceTo(m_Updater.GetDueAt());
    expiry.Notify();
    m_Updater.SetTimerRunning(false);
    ASSERT_EQ(3u, Blocks().size());
    EXPECT_EQ(Blocks()[1] + 1, Blocks()[2]) << "the next block, not the last again";
    EXPECT_EQ(m_NowUs, LastBlockAt());
}
