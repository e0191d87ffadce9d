#include "common/Program/poReceivePass.h"

#include "common/Program/poDropSenders.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace
{
// A socket on a clock of the test's own: each read and each handling costs
// the time given, in microseconds; the socket holds a number of datagrams
// (or an endless stream).
struct PassFixture : ::testing::Test
{
    PassFixture() : m_Pass("%llu dropped", 4096)
    {
        m_Pass.SetClock([this] { return m_Micros / 1000; });
        g_Log = &m_Log;
    }
    ~PassFixture() override { g_Log = nullptr; }

    poReceivePass::Outcome Run() { return Run(m_Pass); }

    // One pass of the given pass over the datagrams waiting, each read and
    // handled at its cost on the test's clock.
    poReceivePass::Outcome Run(poReceivePass& pass)
    {
        const int64_t start = m_Micros;
        const poReceivePass::Outcome outcome = pass.Run(
            [this]
            {
                m_Micros += m_ReadCost;
                if (m_Waiting == 0)
                    return false;
                --m_Waiting;
                ++m_Reads;
                return true;
            },
            [this] { m_Micros += m_HandleCost; });
        m_Took = m_Micros - start;
        return outcome;
    }

    poReceivePass m_Pass;
    poLog m_Log;
    int64_t m_LogNow = 1000;
    int64_t m_Micros = 5000000;
    int64_t m_ReadCost = 2;
    int64_t m_HandleCost = 0;
    uint64_t m_Waiting = 0;
    uint64_t m_Reads = 0;
    int64_t m_Took = 0;
    poScopedCreationClock m_Clock{[this] { return m_LogNow; }};
};

constexpr uint64_t kEndless = std::numeric_limits<uint64_t>::max();
} // namespace

// However fast the datagrams come and whatever each costs, a pass handles
// what it can in its handling time and count, reads and drops what still
// waits within its own time, and never holds the thread a quarter second.
TEST_F(PassFixture, APassIsBoundedByTimeAndCountAndDropsTheRest)
{
    struct Case
    {
        const char* what;
        uint64_t waiting;
        int64_t handleCost; // microseconds
        size_t handled;
        bool done;
        // Out of time after a flood's worth: the rest is read and dropped,
        // and the reader rests.
        bool drops;
    };
    const Case kCases[] = {
        {"a few", 10, 1000, 10, true, false},
        {"nothing", 0, 0, 0, true, false},
        {"cheap ones beyond the count", 5000, 0, 4096, false, false},
        {"an endless stream of cheap ones", kEndless, 0, 4096, false, false},
        {"an endless stream of dear ones", kEndless, 1000, 100, false, true},
        {"a backlog of dear ones", 300, 1000, 100, false, true},
        {"one that costs a whole second", kEndless, 1000000, 1, false, false},
    };
    for (const Case& c : kCases)
    {
        m_Micros += 1000000; // well after any rest
        m_Waiting = c.waiting;
        m_HandleCost = c.handleCost;
        m_Reads = 0;
        const uint64_t droppedBefore = m_Pass.GetDroppedCount();
        const poReceivePass::Outcome outcome = Run();
        EXPECT_EQ(c.handled, outcome.m_Handled) << c.what;
        EXPECT_EQ(c.done, outcome.m_Done) << c.what;
        EXPECT_EQ(c.done, m_Pass.LastPassDone()) << c.what;
        EXPECT_EQ(m_Reads, outcome.m_Handled + outcome.m_Dropped) << c.what;
        EXPECT_EQ(droppedBefore + outcome.m_Dropped, m_Pass.GetDroppedCount()) << c.what;
        EXPECT_EQ(c.drops, outcome.m_Dropped > 0) << c.what;
        if (c.drops && c.waiting != kEndless)
        {
            EXPECT_EQ(c.waiting, m_Reads) << c.what << ": the backlog is read whole";
        }
        // One datagram may run over; none is started after the bound.
        EXPECT_LE(m_Took, poReceivePass::kPassMilliseconds * 1000 + c.handleCost + m_ReadCost) << c.what;
        if (c.handleCost < 1000000)
        {
            EXPECT_LT(m_Took, 250000) << c.what;
        }
        // Only a flood rests the reader.
        EXPECT_EQ(c.drops, m_Pass.IsResting()) << c.what;
    }
}

// A pass that reached its count with time left drops nothing: the next
// pass handles what waits.
TEST_F(PassFixture, APassAtItsCountLeavesTheRestToTheNextPass)
{
    poReceivePass pass("%llu dropped", 100);
    pass.SetClock([this] { return m_Micros / 1000; });
    m_Waiting = 150;
    const auto run = [&]
    {
        return pass.Run(
            [this]
            {
                m_Micros += 10;
                if (m_Waiting == 0)
                    return false;
                --m_Waiting;
                return true;
            },
            [this] { m_Micros += 10; });
    };
    const poReceivePass::Outcome first = run();
    EXPECT_EQ(100u, first.m_Handled);
    EXPECT_EQ(0u, first.m_Dropped);
    EXPECT_FALSE(first.m_Done);
    EXPECT_FALSE(pass.IsResting());
    const poReceivePass::Outcome second = run();
    EXPECT_EQ(50u, second.m_Handled);
    EXPECT_TRUE(second.m_Done);
    EXPECT_EQ(0u, pass.GetDroppedCount());
}

// A pass that a slow handler cut short (a question put to the user while
// an answer was handled) neither drops nor rests: what waits behind it is
// handled by the very next pass.
TEST_F(PassFixture, APassASlowHandlerCutShortLeavesTheRestToTheNextPass)
{
    m_Waiting = 3;
    m_HandleCost = 150000;
    const poReceivePass::Outcome slow = Run();
    EXPECT_FALSE(slow.m_Done);
    EXPECT_EQ(1u, slow.m_Handled);
    EXPECT_EQ(0u, slow.m_Dropped);
    EXPECT_FALSE(m_Pass.IsResting());
    m_HandleCost = 0;
    const poReceivePass::Outcome next = Run();
    EXPECT_TRUE(next.m_Done);
    EXPECT_EQ(2u, next.m_Handled);
    EXPECT_EQ(0u, m_Pass.GetDroppedCount());
}

// A stream whose every datagram is too dear for a flood's worth to fit in
// one pass (chat messages into a full pane on a busy machine) is a flood
// all the same once passes cut short one after another have handled a
// flood's worth: from then on passes sift, so that the system's queue is
// read and the answers waiting in it are not lost behind the stream. A
// few dear datagrams, a pass or two cut short each, still drop nothing.
TEST_F(PassFixture, PassesCutShortOneAfterAnotherByAStreamOfDearDatagramsFindAFlood)
{
    struct Case
    {
        const char* what;
        uint64_t waiting;
        int64_t handleCost; // microseconds
        int passes;
        bool flood;
    };
    const Case kCases[] = {
        {"an endless stream at 6 ms each", kEndless, 6000, 5, true},
        {"an endless stream at 30 ms each", kEndless, 30000, 25, true},
        {"three that cost 150 ms each", 3, 150000, 3, false},
        {"forty at 10 ms each", 40, 10000, 5, false},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        m_Waiting = c.waiting;
        m_HandleCost = c.handleCost;
        uint64_t dropped = 0;
        int passes = 0;
        for (; passes < c.passes && !pass.IsResting(); ++passes)
        {
            dropped += Run(pass).m_Dropped;
            EXPECT_LE(m_Took, poReceivePass::kPassMilliseconds * 1000 + c.handleCost + m_ReadCost) << c.what;
            m_Micros += 2000; // the watch's rest between passes
        }
        EXPECT_EQ(c.flood, pass.IsResting()) << c.what;
        EXPECT_EQ(c.flood, dropped > 0) << c.what;
        if (c.flood)
        {
            // A flood's worth, and no more than one pass beyond it.
            EXPECT_LE(passes, static_cast<int>(poReceivePass::kFewestForAFlood * c.handleCost /
                                               (poReceivePass::kHandleMilliseconds * 1000)) +
                                  1)
                << c.what;
        }
    }
}

// After a pass that found a flood, passes go on reading what waits (the
// system's queue would drop what they left), handle others' datagrams only
// within their share of each window and drop the rest; once a whole window
// went by without a drop, everything is handled again.
TEST_F(PassFixture, AfterAFloodPassesSiftUntilAWindowGoesByWithoutADrop)
{
    m_Waiting = kEndless;
    m_HandleCost = 1000;
    ASSERT_FALSE(Run().m_Done);
    ASSERT_TRUE(m_Pass.IsResting());
    m_Reads = 0;
    m_Micros += 10000;
    const poReceivePass::Outcome sifting = Run();
    EXPECT_FALSE(sifting.m_Done);
    EXPECT_GT(m_Reads, 1000u) << "what waits is read while the flood lasts";
    EXPECT_LE(sifting.m_Handled, 1u) << "one of the others' share, then what came meanwhile is read";
    EXPECT_EQ(m_Reads, sifting.m_Handled + sifting.m_Dropped);
    EXPECT_LE(m_Took, poReceivePass::kSiftMilliseconds * 1000 + m_HandleCost + m_ReadCost);
    EXPECT_TRUE(m_Pass.IsResting());
    // The flood stops: a window goes by without a drop, and then everything
    // is handled again.
    m_HandleCost = 100;
    m_Waiting = 0;
    m_Micros += poReceivePass::kRestMilliseconds * 1000;
    EXPECT_FALSE(Run().m_Done);
    EXPECT_TRUE(m_Pass.IsResting()) << "the window before had drops";
    m_Waiting = 3;
    m_Micros += poReceivePass::kRestMilliseconds * 1000;
    const poReceivePass::Outcome after = Run();
    EXPECT_TRUE(after.m_Done);
    EXPECT_EQ(3u, after.m_Handled);
    EXPECT_FALSE(m_Pass.IsResting());
    // A clock set back begins a window; the flood ends all the same.
    m_Waiting = kEndless;
    m_HandleCost = 1000;
    Run();
    ASSERT_TRUE(m_Pass.IsResting());
    m_Micros -= 3600000000;
    m_Waiting = 0;
    Run();
    m_Micros += poReceivePass::kRestMilliseconds * 1000;
    EXPECT_TRUE(Run().m_Done);
    EXPECT_FALSE(m_Pass.IsResting());
}

namespace
{
// A socket on the test's clock that datagrams reach at set intervals from
// a flooder and from a node, and whose queue, like the system's, holds 256
// of them and loses what comes while it is full. Handling a flooder's
// datagram costs a millisecond (or what m_FloodCost says), a node's a tenth
// of that. The flood comes from m_Flooders addresses in turn, from kFlooder
// on.
struct FloodedSocket
{
    static constexpr size_t kQueue = 256;
    struct Datagram
    {
        uint32_t m_Sender;
        int64_t m_Arrival;
    };

    explicit FloodedSocket(int64_t* micros) : m_Micros(micros) {}

    // What arrived by now joins the queue, or is lost when it is full.
    void Deliver()
    {
        for (;;)
        {
            const bool flood = m_NextFlood <= m_NextNode;
            int64_t& next = flood ? m_NextFlood : m_NextNode;
            if (next > *m_Micros || next >= m_End)
                return;
            uint32_t sender = kNode;
            if (flood)
                sender = m_Flooders == 1 ? kFlooder
                                         : kFlooder + 16 + static_cast<uint32_t>(m_FloodSent++ % m_Flooders);
            if (!flood)
                ++m_NodeSent;
            if (m_Queue.size() < kQueue)
                m_Queue.push_back(Datagram{sender, next});
            else if (!flood)
                m_NodeLost.push_back(next);
            next += flood ? m_FloodGap : m_NodeGap;
        }
    }
    bool Read()
    {
        *m_Micros += 2;
        Deliver();
        if (m_Queue.empty())
            return false;
        m_Current = m_Queue.front();
        m_Queue.pop_front();
        return true;
    }
    void Handle()
    {
        if (m_Current.m_Sender == kNode)
        {
            *m_Micros += 100;
            ++m_NodeHandled;
        }
        else
        {
            *m_Micros += m_FloodCost;
            ++m_FloodHandled;
        }
    }

    static constexpr uint32_t kFlooder = 0x0A000001; // 10.0.0.1
    static constexpr uint32_t kNode = 0x0A000002;    // 10.0.0.2
    int64_t* m_Micros;
    std::deque<Datagram> m_Queue;
    Datagram m_Current{0, 0};
    int64_t m_FloodGap = 100; // 10,000 a second
    int64_t m_FloodCost = 1000;
    uint64_t m_Flooders = 1;
    uint64_t m_FloodSent = 0;
    int64_t m_NodeGap = 20000;
    int64_t m_NextFlood = 0;
    int64_t m_NextNode = 0;
    int64_t m_End = std::numeric_limits<int64_t>::max();
    size_t m_NodeSent = 0;
    size_t m_NodeHandled = 0;
    size_t m_FloodHandled = 0;
    // When the node's datagrams that found the queue full arrived.
    std::vector<int64_t> m_NodeLost;
};

// What the passes of a flooded socket came to, run until its flood is over
// and 300 ms more: after each pass the loop's turn, 2 ms for the window to
// draw and take its input, then what came meanwhile is delivered.
struct FloodRun
{
    uint64_t m_Dropped = 0;
    int64_t m_Longest = 0; // the longest pass, in microseconds
};

template <class Handle>
FloodRun RunTheFlood(poReceivePass& pass, FloodedSocket& socket, int64_t& micros, Handle handle)
{
    FloodRun run;
    while (micros < socket.m_End + 300000)
    {
        const int64_t start = micros;
        run.m_Dropped +=
            pass.Run([&] { return socket.Read(); }, handle, [&] { return socket.m_Current.m_Sender; })
                .m_Dropped;
        run.m_Longest = std::max(run.m_Longest, micros - start);
        micros += 2000;
        socket.Deliver();
    }
    return run;
}
} // namespace

// While a sender floods the socket, the datagrams of a sender the program
// awaits answers from (or an item of the show) are handled, each as it
// comes, however the flood is made up: others are dropped beyond their
// share, and the socket is read fast enough that its queue does not fill.
// Only the first pass, which finds the flood, may miss them. No pass holds
// the thread a quarter second.
TEST_F(PassFixture, AWantedSendersDatagramsAreHandledAmidAFlood)
{
    struct Case
    {
        const char* what;
        int64_t floodGap;   // microseconds between the flooder's datagrams
        bool flooderWanted; // the flooder is an item of the show too
    };
    const Case kCases[] = {
        {"a stranger floods at 10,000 a second", 100, false},
        {"a stranger floods at 50,000 a second", 20, false},
        {"an item of the show floods at 10,000 a second", 100, true},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        FloodedSocket socket(&m_Micros);
        const int64_t begin = m_Micros;
        socket.m_NextFlood = socket.m_NextNode = begin;
        socket.m_FloodGap = c.floodGap;
        socket.m_End = begin + 3000000;
        pass.SetWanted(
            [&](uint32_t sender) {
                return sender == FloodedSocket::kNode ||
                       (c.flooderWanted && sender == FloodedSocket::kFlooder);
            });
        int64_t longest = 0;
        int64_t firstPassEnd = 0;
        uint64_t dropped = 0;
        while (m_Micros < socket.m_End + 300000)
        {
            const int64_t start = m_Micros;
            const poReceivePass::Outcome outcome =
                pass.Run([&] { return socket.Read(); }, [&] { socket.Handle(); },
                         [&] { return socket.m_Current.m_Sender; });
            dropped += outcome.m_Dropped;
            longest = std::max(longest, m_Micros - start);
            if (firstPassEnd == 0)
                firstPassEnd = m_Micros;
            // The loop's turn: the window draws and takes its input for 2 ms,
            // then the socket is read again.
            m_Micros += 2000;
            socket.Deliver();
        }
        EXPECT_GT(dropped, 1000u) << c.what << ": a flood too much to handle";
        EXPECT_LT(longest, 250000) << c.what;
        EXPECT_EQ(150u, socket.m_NodeSent) << c.what;
        for (int64_t lost : socket.m_NodeLost)
            EXPECT_LT(lost, firstPassEnd)
                << c.what << ": lost in the queue " << (lost - begin) / 1000 << " ms in";
        // Only those that came during the pass that found the flood may be
        // missing.
        EXPECT_GE(socket.m_NodeHandled, 150u - static_cast<size_t>((firstPassEnd - begin) / 20000) - 1)
            << c.what;
        // The flooder was given no more than its share of each window (and
        // the first pass), even as an item of the show.
        const int64_t windows = (socket.m_End - begin) / (poReceivePass::kRestMilliseconds * 1000) + 2;
        EXPECT_LE(socket.m_FloodHandled,
                  static_cast<size_t>(100 + windows * (poReceivePass::kShareMilliseconds + 2)))
            << c.what;
    }
}

// The node the program awaits answers from (a request in flight) is a
// class of its own: however many items of the show flood (switches that
// flap, each made an item by its first poll reply), they cannot take its
// place, and its answers are handled while the flood lasts.
TEST_F(PassFixture, AnAwaitedSendersAnswersAreHandledWhateverWantedSendersFlood)
{
    struct Case
    {
        const char* what;
        uint64_t flooders; // wanted, not awaited, addresses in turn
        int64_t floodGap;  // microseconds between the flood's datagrams
        int64_t floodCost; // microseconds to handle one
        // What part of the node's answers reaches the queue, in percent: a
        // flood this fast overflows it now and then while the flooders'
        // shares are handled.
        uint64_t queued;
    };
    const Case kCases[] = {
        {"17 items flood at 50,000 a second", 17, 20, 50, 99},
        {"300 items flood at 50,000 a second", 300, 20, 50, 99},
        {"300 items flood at 100,000 a second", 300, 10, 50, 85},
        {"300 items flood at 10,000 a second, each dear", 300, 100, 1000, 97},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        FloodedSocket socket(&m_Micros);
        const int64_t begin = m_Micros;
        socket.m_NextFlood = socket.m_NextNode = begin;
        socket.m_FloodGap = c.floodGap;
        socket.m_FloodCost = c.floodCost;
        socket.m_Flooders = c.flooders;
        socket.m_End = begin + 10000000;
        pass.SetWanted([](uint32_t) { return true; });
        pass.SetAwaited([](uint32_t sender) { return sender == FloodedSocket::kNode; });
        const FloodRun run = RunTheFlood(pass, socket, m_Micros, [&] { socket.Handle(); });
        const uint64_t dropped = run.m_Dropped;
        const int64_t longest = run.m_Longest;
        EXPECT_GT(dropped, 10000u) << c.what << ": a flood too much to handle";
        EXPECT_LT(longest, 250000) << c.what;
        EXPECT_EQ(500u, socket.m_NodeSent) << c.what;
        // The pass dropped none of the node's answers that it read.
        EXPECT_EQ(socket.m_NodeSent, socket.m_NodeHandled + socket.m_NodeLost.size()) << c.what;
        EXPECT_GE(socket.m_NodeHandled * 100, socket.m_NodeSent * c.queued) << c.what;
    }
}

// Two hundred senders the program awaits on its own (nodes it added and
// reads, which never answer) flood with what they were not asked, fifteen
// thousand datagrams a second: each loses its place once it sends one, so
// the places, and the time, go to a node that answers. And a node the
// technician's command addresses is handled before senders the program
// awaits on its own even when those all answer: it has places of its own.
TEST_F(PassFixture, SendersThatAnswerSomethingElseLoseTheirPlacesAndTheTechniciansNodeComesFirst)
{
    struct Case
    {
        const char* what;
        bool floodIsAnswer;  // the flooders' datagrams answer what they were asked
        bool nodeCommanded;  // the node is the technician's command's
        uint64_t floodLimit; // at most this many flood datagrams handled
        // What part of the node's datagrams reaches the queue, in percent:
        // a flood of what looks like answers fills it now and then while
        // the awaited senders' shares are handled.
        uint64_t queued;
    };
    const Case kCases[] = {
        {"awaited flooders send chat, the node is awaited", false, false, 20000, 97},
        {"awaited flooders send chat, the node is commanded", false, true, 20000, 97},
        {"awaited flooders answer, the node is commanded", true, true, 1000000, 94},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        FloodedSocket socket(&m_Micros);
        const int64_t begin = m_Micros;
        socket.m_NextFlood = socket.m_NextNode = begin;
        socket.m_FloodGap = 66; // 15,000 a second
        socket.m_FloodCost = 200;
        socket.m_Flooders = 200;
        socket.m_End = begin + 10000000;
        const auto isNode = [](uint32_t sender) { return sender == FloodedSocket::kNode; };
        pass.SetAwaited([&](uint32_t sender) { return !isNode(sender) || !c.nodeCommanded; });
        if (c.nodeCommanded)
            pass.SetCommanded(isNode);
        const FloodRun run = RunTheFlood(pass, socket, m_Micros,
                                         [&]
                                         {
                                             socket.Handle();
                                             if (!c.floodIsAnswer && !isNode(socket.m_Current.m_Sender))
                                                 pass.NotAnAnswer();
                                         });
        const uint64_t dropped = run.m_Dropped;
        const int64_t longest = run.m_Longest;
        EXPECT_GT(dropped, 10000u) << c.what << ": a flood too much to handle";
        EXPECT_LT(longest, 250000) << c.what;
        EXPECT_EQ(500u, socket.m_NodeSent) << c.what;
        // The pass dropped none of the node's datagrams that it read.
        EXPECT_EQ(socket.m_NodeSent, socket.m_NodeHandled + socket.m_NodeLost.size()) << c.what;
        EXPECT_GE(socket.m_NodeHandled * 100, socket.m_NodeSent * c.queued)
            << c.what << ": " << socket.m_NodeLost.size() << " lost in the queue";
        EXPECT_LE(socket.m_FloodHandled, c.floodLimit) << c.what;
        if (!c.floodIsAnswer)
        {
            EXPECT_TRUE(pass.IsStray(FloodedSocket::kFlooder + 16)) << c.what;
        }
        EXPECT_FALSE(pass.IsStray(FloodedSocket::kNode)) << c.what;
    }
}

// While a scan awaits one answer from every device, whoever it is, each
// sender is handled once a window at most: however many flood, a device's
// answer to each query is handled, and the flood is held to one datagram a
// window from each of its addresses.
TEST_F(PassFixture, AScansAnswersAreHandledOnceAWindowFromEachSender)
{
    struct Case
    {
        const char* what;
        uint64_t flooders;
        int64_t floodGap;
    };
    const Case kCases[] = {
        {"17 addresses flood at 50,000 a second", 17, 20},
        {"300 addresses flood at 50,000 a second", 300, 20},
        {"300 addresses flood at 100,000 a second", 300, 10},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        FloodedSocket socket(&m_Micros);
        const int64_t begin = m_Micros;
        socket.m_NextFlood = begin;
        // The device answers a query every quarter second, the first once
        // the flood is on.
        socket.m_NextNode = begin + 500000;
        socket.m_NodeGap = 250000;
        socket.m_FloodGap = c.floodGap;
        socket.m_FloodCost = 50;
        socket.m_Flooders = c.flooders;
        socket.m_End = begin + 10000000;
        pass.SetAwaitedOnce([](uint32_t) { return true; });
        const uint64_t dropped = RunTheFlood(pass, socket, m_Micros, [&] { socket.Handle(); }).m_Dropped;
        EXPECT_GT(dropped, 100000u) << c.what << ": a flood too much to handle";
        EXPECT_EQ(38u, socket.m_NodeSent) << c.what;
        // The pass dropped hardly any of the device's answers that it read
        // (one that came when the flooders' first datagrams had used up the
        // window's share, or shares its bits with one of them); the queue
        // overflows now and then while those are handled. A scan asks every
        // 100 ms, so a device missed once answers the next query.
        EXPECT_LE(socket.m_NodeSent, socket.m_NodeHandled + socket.m_NodeLost.size() + 2) << c.what;
        EXPECT_GE(socket.m_NodeHandled * 100, socket.m_NodeSent * 85) << c.what;
        // Once a window from each address, and all of the first pass.
        const uint64_t windows = 10000 / poReceivePass::kRestMilliseconds + 2;
        EXPECT_LE(socket.m_FloodHandled, 20000 + windows * c.flooders) << c.what;
    }
}

// What was dropped is said in the log at once, then at most once a minute
// with the count since the last line, however many passes drop.
TEST_F(PassFixture, DropsAreSaidAtOnceThenAtMostOnceAMinute)
{
    // A millisecond each: a pass handles 100 and drops what else waits.
    m_HandleCost = 1000;
    m_Waiting = 5000;
    Run();
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("4900 dropped", m_Log.GetEntries().front().m_Message);
    uint64_t dropped = 0;
    for (int i = 0; i < 10; ++i)
    {
        m_Micros += 1000000;
        m_LogNow += 1000;
        m_Waiting = 104;
        dropped += Run().m_Dropped;
    }
    EXPECT_GE(dropped, 30u);
    EXPECT_EQ(1u, m_Log.GetCount()) << "within the minute";
    m_LogNow += poRepeatedLog::kIntervalMilliseconds;
    m_Micros += 1000000;
    Run(); // nothing waits: the pass says what the minute dropped
    ASSERT_EQ(2u, m_Log.GetCount());
    EXPECT_EQ(wxString::Format("%llu dropped", static_cast<unsigned long long>(dropped)),
              m_Log.GetEntries().front().m_Message);
    m_LogNow += poRepeatedLog::kIntervalMilliseconds;
    m_Micros += 1000000;
    Run();
    EXPECT_EQ(2u, m_Log.GetCount()) << "nothing more dropped, nothing more said";
}

// The line about a flood names who sent what was dropped, the sender of
// most first, with their counts; ten thousands of senders keep the line
// (and what counts them) as short as a few.
TEST_F(PassFixture, TheDropLineNamesTheFloodingSendersFirst)
{
    struct Case
    {
        const char* what;
        // The sender of the nth datagram.
        std::function<uint32_t(uint64_t)> senderOf;
    };
    const uint32_t kFlooder = 0x0A000001; // 10.0.0.1
    const uint32_t kOther = 0x0A000002;   // 10.0.0.2
    const Case kCases[] = {
        {"one floods, another sends a few", [=](uint64_t n) { return n % 100 == 0 ? kOther : kFlooder; }},
        {"one floods among ten thousands",
         [=](uint64_t n) { return n % 2 == 0 ? kFlooder : 0x0B000000u + static_cast<uint32_t>(n); }},
    };
    for (const Case& c : kCases)
    {
        poReceivePass pass("%llu dropped", 4096);
        pass.SetClock([this] { return m_Micros / 1000; });
        m_Log.Clear();
        std::map<uint32_t, uint64_t> dropped;
        uint64_t read = 0;
        const poReceivePass::Outcome outcome = pass.Run(
            [&]
            {
                m_Micros += 2;
                ++read;
                return true;
            },
            [&] { m_Micros += 1000; },
            [&]
            {
                const uint32_t sender = c.senderOf(read);
                ++dropped[sender];
                return sender;
            });
        ASSERT_GT(outcome.m_Dropped, 1000u) << c.what;
        ASSERT_EQ(1u, m_Log.GetCount()) << c.what << ": the first line is written at once";
        const wxString line = m_Log.GetEntries().front().m_Message;
        const wxString flooder = wxString::Format("%llu dropped, from 10.0.0.1 (%llu)",
                                                  static_cast<unsigned long long>(outcome.m_Dropped),
                                                  static_cast<unsigned long long>(dropped[kFlooder]));
        EXPECT_TRUE(line.StartsWith(flooder)) << c.what << ": " << line;
        if (dropped.size() == 2)
        {
            EXPECT_EQ(flooder + wxString::Format(", 10.0.0.2 (%llu)",
                                                 static_cast<unsigned long long>(dropped[kOther])),
                      line)
                << c.what;
        }
        else
        {
            EXPECT_GT(dropped.size(), 10000u) << c.what;
            EXPECT_LE(line.Freq('('), static_cast<size_t>(poDropSenders::kNamed + 1))
                << c.what << ": " << line;
            EXPECT_TRUE(line.Contains(", others (")) << c.what << ": " << line;
        }
    }
    // What counts the senders is the same size however many there were.
    static_assert(sizeof(poDropSenders) <= 32 * poDropSenders::kTracked, "a fixed table");
}

// The record of stray senders is a hash: a flood from enough addresses sets
// the bits of a node that never strayed. The technician's commanded node
// keeps its place whatever that record says.
TEST_F(PassFixture, TheCommandedNodeKeepsItsPlaceWhateverTheStrayRecordSays)
{
    constexpr uint32_t kNode = 0x0A000002;
    bool nodeSends = false;
    uint64_t next = 0;
    uint32_t current = 0;
    size_t nodeRead = 0;
    size_t nodeHandled = 0;
    // Each flooder sends twice: its first is handled and makes it stray,
    // its second waits among the others and is dropped, so the flood lasts.
    const auto run = [&]
    {
        return m_Pass.Run(
            [&]
            {
                m_Micros += 2;
                const bool node = nodeSends && next % 50 == 0;
                current = node ? kNode : 0x0B000000 + static_cast<uint32_t>(next / 2);
                ++next;
                nodeRead += node ? 1 : 0;
                return true;
            },
            [&]
            {
                m_Micros += m_HandleCost;
                if (current == kNode)
                    ++nodeHandled;
                else
                    m_Pass.NotAnAnswer();
            },
            [&] { return current; });
    };
    m_Pass.SetAwaited([&](uint32_t sender) { return sender != kNode; });
    m_Pass.SetCommanded([&](uint32_t sender) { return sender == kNode; });
    m_HandleCost = 1000;
    run();
    ASSERT_TRUE(m_Pass.IsResting());
    m_HandleCost = 10;
    for (int i = 0; i < 40 && !m_Pass.IsStray(kNode); ++i)
        run();
    ASSERT_TRUE(m_Pass.IsStray(kNode)) << "the flooders' bits cover the node's";
    nodeSends = true;
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(run().m_Dropped, 0u);
    ASSERT_TRUE(m_Pass.IsStray(kNode));
    EXPECT_GT(nodeRead, 100u);
    EXPECT_EQ(nodeRead, nodeHandled) << "the commanded node's datagrams were handled in its place";
}

// The drop line tells the truth about who flooded: the program's own
// broadcasts coming back are no peer's (they are passed over, not counted),
// and 180 senders that send alike are said as about as many senders, none
// of them named with a count of one.
TEST_F(PassFixture, TheDropLineCountsNoOwnDatagramsAndNamesNoSenderByOne)
{
    constexpr uint32_t kOwn = 0x0A4D0001; // 10.77.0.1
    poReceivePass pass("%llu dropped", 4096);
    pass.SetClock([this] { return m_Micros / 1000; });
    pass.SetOwn([](uint32_t sender) { return sender == kOwn; });
    uint64_t read = 0;
    uint32_t current = 0;
    uint64_t own = 0;
    uint64_t handledOwn = 0;
    const poReceivePass::Outcome outcome = pass.Run(
        [&]
        {
            m_Micros += 2;
            // Every tenth datagram is the program's own; the rest come from
            // 180 flooders in turn.
            current = read % 10 == 0 ? kOwn : 0x0B000000u + static_cast<uint32_t>(read % 200);
            own += current == kOwn ? 1 : 0;
            ++read;
            return true;
        },
        [&]
        {
            m_Micros += 1000;
            handledOwn += current == kOwn ? 1 : 0;
        },
        [&] { return current; });
    ASSERT_GT(outcome.m_Dropped, 1000u);
    ASSERT_GT(own, 100u);
    // Before the flood was found a pass handles everything, the own ones
    // too (their handler drops them at once).
    EXPECT_LE(handledOwn, 10u);
    EXPECT_EQ(read, outcome.m_Handled + outcome.m_Dropped + (own - handledOwn))
        << "while sifting, the own datagrams are neither handled nor dropped";
    ASSERT_EQ(1u, m_Log.GetCount());
    const poLog::Entry& entry = m_Log.GetEntries().front();
    const wxString line = entry.m_Message;
    EXPECT_FALSE(line.Contains("10.77.0.1")) << line;
    EXPECT_FALSE(line.Contains("(1)")) << line;
    EXPECT_TRUE(line.StartsWith(wxString::Format("%llu dropped, from about ",
                                                 static_cast<unsigned long long>(outcome.m_Dropped))))
        << line;
    unsigned long long about = 0;
    ASSERT_EQ(1, sscanf(line.AfterFirst(',').ToStdString().c_str(), " from about %llu senders", &about)) << line;
    EXPECT_GE(about, 160u) << line;
    EXPECT_LE(about, 200u) << line;
    EXPECT_EQ("Network", entry.m_SenderName) << "no one flooder is the busiest";
}
