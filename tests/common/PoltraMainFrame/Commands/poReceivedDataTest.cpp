#include "common/PoltraMainFrame/Commands/poReceivedData.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/Program/poRepeatedLog.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poReceiveInbox.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// What the network sends into the started main window over loopback: new
// universes, network items and RDM devices, made in batches and each kind
// only up to its bound, with the refusals in the log.
namespace
{
poCreationBound* const kBounds[] = {&poReceivedUniverses::Bound(), &poNetworkItem::ReceivedBound(),
                                    &poRdmDevice::ReceivedBound()};

class ReceivedDataTest : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        for (poCreationBound* bound : kBounds)
            bound->Reset();
        OpenFrame();
    }
    void TearDown() override
    {
        CloseFrame();
        poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
        poNetworkItem::ReceivedBound().SetLimit(poNetworkItem::kReceivedLimit);
        poRdmDevice::ReceivedBound().SetLimit(poRdmDevice::kReceivedLimit);
        for (poCreationBound* bound : kBounds)
            bound->Reset();
    }

    template <typename Kind> static size_t CountOf()
    {
        size_t count = 0;
        for (luObjectWithProperties* object : *g_Pool->GetList())
            count += dynamic_cast<Kind*>(object) ? 1 : 0;
        return count;
    }
    // The log lines that begin so, newest first.
    static std::vector<wxString> LogLines(const wxString& start)
    {
        std::vector<wxString> lines;
        for (const poLog::Entry& entry : g_Log->GetEntries())
        {
            if (entry.m_Message.StartsWith(start))
                lines.push_back(entry.m_Message);
        }
        return lines;
    }
    // Runs the event loop until the condition holds and the window has
    // nothing of the received data left to do (what the threads put into
    // the inbox is taken and handled); false when that does not come
    // within the deadline.
    bool WaitUntilHandled(const std::function<bool()>& condition, int deadlineMilliseconds = 30000)
    {
        poReceivedData* data = m_Frame->GetReceivedData();
        return luRunEventLoopUntil(
            [&] { return condition() && !data->IsWorkWaiting() && data->GetInbox().IsEmpty(); },
            deadlineMilliseconds);
    }
    // Waits until the thread has read that many datagrams since `before`,
    // without running the event loop: what they ask of the window waits
    // for it meanwhile.
    static bool WaitForDatagrams(const poDmxReceiveThread* thread, uint64_t before, uint64_t count)
    {
        const wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
        while (thread->GetDatagramCount() < before + count)
        {
            if (wxGetLocalTimeMillis() >= deadline)
                return false;
            wxMilliSleep(5);
        }
        return true;
    }
    // Sends an Art-Net frame for each universe number from first on, a
    // hundred at a time, each hundred read by the thread before the next
    // is sent (a flood all at once could overrun the socket's buffer);
    // what the frames ask of the window waits in the inbox meanwhile.
    bool SendFramesAndWaitForRead(luSimArtNetSender& console, int first, int count)
    {
        poArtNetReceiveThread* artNet = m_Frame->GetArtNetThread();
        const uint64_t before = artNet->GetDatagramCount();
        for (int sent = 0; sent < count;)
        {
            const int chunk = std::min(100, count - sent);
            for (int i = 0; i < chunk; ++i)
            {
                if (!console.SendDmx(static_cast<uint16_t>(first + sent + i), 1, std::vector<uint8_t>(512, 9)))
                    return false;
            }
            sent += chunk;
            if (!WaitForDatagrams(artNet, before, static_cast<uint64_t>(sent)))
                return false;
        }
        return true;
    }
    // Waits, without running the event loop, until that many universe
    // requests wait in the window's inbox.
    bool WaitForWaitingRequests(size_t count)
    {
        const poReceiveInbox& inbox = m_Frame->GetReceivedData()->GetInbox();
        const wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
        while (inbox.GetWaitingRequestCount() < count)
        {
            if (wxGetLocalTimeMillis() >= deadline)
                return false;
            wxMilliSleep(5);
        }
        return true;
    }
    // The main timer's one-second duty, as twenty ticks make it.
    void OneSecond()
    {
        for (int tick = 0; tick < 20; ++tick)
            m_Frame->OnTick(50);
    }

    int64_t m_Now = 1000000;
    poScopedCreationClock m_Clock{[this] { return m_Now; }};
};
} // namespace

TEST_F(ReceivedDataTest, UniversesStopAtTheBoundTheLogNamesTheSenderAndDeletingMakesRoom)
{
    poReceivedUniverses::Bound().SetLimit(20);
    poArtNetReceiveThread* artNet = m_Frame->GetArtNetThread();
    luSimArtNetSender console(m_Frame->GetArtNetSocket()->GetLocalPort());
    luSimAcnSender source(m_Frame->GetAcnSocket()->GetLocalPort());
    const uint64_t datagramsBefore = artNet->GetDatagramCount();
    for (int number = 1; number <= 25; ++number)
        ASSERT_TRUE(console.SendDmx(static_cast<uint16_t>(number), 1, std::vector<uint8_t>(512, 9)));
    // Twenty-five Art-Net universes asked for, in order: each is either
    // made or refused.
    ASSERT_TRUE(WaitUntilHandled(
        [] { return CountOf<poUniverse>() + poReceivedUniverses::Bound().GetRefusedCount() >= 25; }))
        << CountOf<poUniverse>() << " made, " << poReceivedUniverses::Bound().GetRefusedCount() << " refused";
    // Then five sACN universes.
    for (int number = 1; number <= 5; ++number)
    {
        luSimAcnSender::Frame frame;
        frame.m_Universe = number;
        ASSERT_TRUE(source.SendUnicast(luSimAcnSender::BuildData(frame)));
    }
    ASSERT_TRUE(WaitUntilHandled([] { return poReceivedUniverses::Bound().GetRefusedCount() >= 10; }))
        << poReceivedUniverses::Bound().GetRefusedCount() << " refused";
    EXPECT_EQ(20u, CountOf<poUniverse>());
    EXPECT_EQ(10u, poReceivedUniverses::Bound().GetRefusedCount());
    // The frames were read and counted all the same (with whatever else
    // reached the port meanwhile, such as the window's own poll).
    EXPECT_GE(artNet->GetDatagramCount(), datagramsBefore + 25);
    const std::vector<wxString> lines = LogLines("Received data creates no more universes");
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(lines[0].StartsWith("Received data creates no more universes: the show holds 20, the most it "
                                    "may create. Refused "))
        << lines[0];
    EXPECT_TRUE(lines[0].Contains(" from 127.0.0.1 (")) << lines[0];

    // Refused again and again within the minute: counted, not logged. The
    // thread asks again for a universe it still lacks once its retry
    // interval has passed: frames are sent until it has, every round.
    for (int round = 1; round <= 2; ++round)
    {
        m_Now += poDmxReceiveThread::kRequestRetryMs;
        const uint64_t refusedBefore = poReceivedUniverses::Bound().GetRefusedCount();
        const wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
        bool refused = false;
        while (!refused && wxGetLocalTimeMillis() < deadline)
        {
            for (int number = 21; number <= 25; ++number)
                ASSERT_TRUE(console.SendDmx(static_cast<uint16_t>(number), 1, std::vector<uint8_t>(512, 9)));
            refused = WaitUntilHandled(
                [&] { return poReceivedUniverses::Bound().GetRefusedCount() >= refusedBefore + 5; }, 250);
        }
        ASSERT_TRUE(refused) << "round " << round << ": the repeated requests were not refused";
    }
    OneSecond();
    EXPECT_EQ(1u, LogLines("Received data creates no more universes").size()) << "logged within the minute";
    EXPECT_EQ(20u, CountOf<poUniverse>());
    const uint64_t refusedSinceLine = poReceivedUniverses::Bound().GetRefusedCount() - 1;
    ASSERT_GE(refusedSinceLine, 19u);
    m_Now += poCreationBound::kLogIntervalMilliseconds;
    OneSecond();
    const std::vector<wxString> minuteLater = LogLines("Received data creates no more universes");
    ASSERT_EQ(2u, minuteLater.size());
    const unsigned long long counted = static_cast<unsigned long long>(refusedSinceLine);
    EXPECT_TRUE(minuteLater[0].EndsWith(wxString::Format("Refused %llu times, from 127.0.0.1 (%llu)", counted, counted)))
        << minuteLater[0];

    // The user deletes three: the next frames make three more, and no more.
    std::vector<luObjectWithProperties*> universes;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        if (dynamic_cast<poUniverse*>(object))
            universes.push_back(object);
    }
    for (size_t i = 0; i < 3; ++i)
        g_Pool->Remove(universes[i], true, true, true);
    // Three of Art-Net 21 to 25 are made (whichever the thread asks for
    // first) and the other two refused again, however often they are asked
    // for.
    const uint64_t refusedBefore = poReceivedUniverses::Bound().GetRefusedCount();
    const wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
    bool done = false;
    while (!done && wxGetLocalTimeMillis() < deadline)
    {
        for (int number = 21; number <= 25; ++number)
            ASSERT_TRUE(console.SendDmx(static_cast<uint16_t>(number), 1, std::vector<uint8_t>(512, 9)));
        done = WaitUntilHandled(
            [&]
            {
                return CountOf<poUniverse>() == 20 &&
                       poReceivedUniverses::Bound().GetRefusedCount() >= refusedBefore + 4;
            },
            250);
    }
    EXPECT_TRUE(done) << CountOf<poUniverse>() << " universes, "
                      << poReceivedUniverses::Bound().GetRefusedCount() - refusedBefore << " refused";
    EXPECT_EQ(20u, CountOf<poUniverse>());
    int made = 0;
    for (int number = 21; number <= 25; ++number)
        made += FindUniverse(number, poUNIVERSE_TYPE_ARTNET) ? 1 : 0;
    EXPECT_EQ(3, made);
}

// Requests that arrive together are handled together: the lists and views
// see the new universes in bulk updates, never one notice on its own.
TEST_F(ReceivedDataTest, NewUniversesReachTheListsInBulkUpdatesNotOneByOne)
{
    luEventRecorder pool;
    g_Pool->AddReference(&pool);
    // Slices without an end in time: what waits together is one slice.
    m_Frame->GetReceivedData()->SetClock([] { return int64_t(0); });
    luSimArtNetSender console(m_Frame->GetArtNetSocket()->GetLocalPort());
    // The requests all wait in the inbox before the window looks.
    ASSERT_TRUE(SendFramesAndWaitForRead(console, 0, 300));
    ASSERT_TRUE(WaitForWaitingRequests(300))
        << m_Frame->GetReceivedData()->GetInbox().GetWaitingRequestCount() << " of 300 requests wait";
    ASSERT_TRUE(WaitUntilHandled([] { return CountOf<poUniverse>() == 300; })) << CountOf<poUniverse>();
    luProcessPendingEvents();
    g_Pool->RemoveReference(&pool);
    int depth = 0;
    size_t ends = 0;
    size_t added = 0;
    for (const luEventRecorder::Record& record : pool.m_Records)
    {
        if (record.m_Type != luEVT_POOL_CHANGED)
            continue;
        if (record.m_Int == luID_POOL_BEGIN_UPDATE)
            ++depth;
        else if (record.m_Int == luID_POOL_END_UPDATE)
        {
            --depth;
            ++ends;
            EXPECT_TRUE(record.m_EndsAdditionsOnly);
        }
        else if (record.m_Int == luID_POOL_OBJECT_ADDED)
        {
            ++added;
            EXPECT_EQ(1, depth) << "an addition outside a bulk update";
        }
    }
    EXPECT_EQ(300u, added);
    EXPECT_EQ(0, depth);
    EXPECT_EQ(1u, ends) << "requests that waited together were handled apart";
}

// While a flood of new universes is taken in slices, what others posted
// for the window (a page of the web remote, handed over by the server's
// thread) is handled between two slices, not after the whole flood: each
// slice makes the plan view draw, and a drawing that outlasts the pause
// between slices must not keep the window from its posted events. Run on a
// loop of the toolkit's own, which makes no idle pass of its own.
TEST_F(ReceivedDataTest, EventsPostedForTheWindowAreHandledBetweenTheSlicesOfAFlood)
{
    // Each look at the slices' clock costs a quarter of a millisecond: a
    // slice takes at most some 150 requests however fast the machine is,
    // and the flood keeps the window busy for many slices.
    int64_t clock = 0;
    m_Frame->GetReceivedData()->SetClock([&] { return clock += 250; });
    luSimArtNetSender console(m_Frame->GetArtNetSocket()->GetLocalPort());
    const int kFlood = 1500;
    // The whole flood waits in the inbox before the window looks.
    ASSERT_TRUE(SendFramesAndWaitForRead(console, 0, kFlood));
    ASSERT_TRUE(WaitForWaitingRequests(kFlood))
        << m_Frame->GetReceivedData()->GetInbox().GetWaitingRequestCount() << " of " << kFlood << " requests wait";
    // The event is posted when the first slice ends.
    bool posted = false;
    bool answered = false;
    size_t madeWhenPosted = 0;
    size_t madeWhenAnswered = 0;
    luEventRecorder pool;
    pool.m_OnEvent = [&](const luEventRecorder::Record& record)
    {
        if (posted || record.m_Type != luEVT_POOL_CHANGED || record.m_Int != luID_POOL_END_UPDATE)
            return;
        posted = true;
        madeWhenPosted = CountOf<poUniverse>();
        wxTheApp->CallAfter(
            [&]
            {
                answered = true;
                madeWhenAnswered = CountOf<poUniverse>();
            });
    };
    g_Pool->AddReference(&pool);
    wxGUIEventLoop loop;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(180000);
    wxTimer check;
    check.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   if (answered || CountOf<poUniverse>() >= static_cast<size_t>(kFlood))
                       loop.Exit();
               });
    check.Start(20);
    loop.Run();
    check.Stop();
    guard.Stop();
    g_Pool->RemoveReference(&pool);
    ASSERT_TRUE(posted) << "no slice ended";
    ASSERT_LT(madeWhenPosted, static_cast<size_t>(kFlood)) << "the first slice took the whole flood";
    ASSERT_TRUE(answered) << "the posted event waited for the whole flood";
    EXPECT_LT(madeWhenAnswered, static_cast<size_t>(kFlood));
    EXPECT_TRUE(WaitUntilHandled([] { return CountOf<poUniverse>() == static_cast<size_t>(kFlood); }, 180000))
        << CountOf<poUniverse>() << " of " << kFlood << " made";
    m_Frame->GetReceivedData()->SetClock(nullptr);
}

// Poll replies of another maker's devices, each with another MAC address,
// and a gateway's table of devices: each kind stops at its bound, with a
// log line naming the sender.
TEST_F(ReceivedDataTest, NetworkItemsAndRdmDevicesStopAtTheirBounds)
{
    poNetworkItem::ReceivedBound().SetLimit(10);
    poRdmDevice::ReceivedBound().SetLimit(30);
    luSimArtNetSender gateway(m_Frame->GetArtNetSocket()->GetLocalPort());
    for (int i = 0; i < 25; ++i)
    {
        const uint8_t mac[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, static_cast<uint8_t>(i)};
        ASSERT_TRUE(gateway.Send(luSimArtNetSender::BuildPollReply(luIpv4Address::kLoopback, "Gate",
                                                                   "Another maker's gateway", 0x1234, mac)));
    }
    ASSERT_TRUE(WaitUntilHandled(
        [] { return CountOf<poNetworkItem>() + poNetworkItem::ReceivedBound().GetRefusedCount() >= 25; }))
        << CountOf<poNetworkItem>() << " made, " << poNetworkItem::ReceivedBound().GetRefusedCount()
        << " refused";
    EXPECT_EQ(10u, CountOf<poNetworkItem>());
    EXPECT_EQ(15u, poNetworkItem::ReceivedBound().GetRefusedCount());
    // The first refusal at once, the others of the minute after it.
    m_Now += poCreationBound::kLogIntervalMilliseconds;
    OneSecond();
    std::vector<wxString> lines = LogLines("Received data creates no more network items");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Received data creates no more network items: the show holds 10, the most it may create. "
              "Refused 14 times, from 127.0.0.1 (14)",
              lines[0]);
    EXPECT_TRUE(lines[1].EndsWith("Refused 1 times, from 127.0.0.1 (1)")) << lines[1];

    std::vector<std::array<uint8_t, 6>> uids;
    for (int i = 0; i < 40; ++i)
        uids.push_back({0x7F, 0xF0, 0x00, 0x00, 0x01, static_cast<uint8_t>(i)});
    ASSERT_TRUE(gateway.Send(luSimArtNetSender::BuildTodData(0, 1, uids)));
    ASSERT_TRUE(WaitUntilHandled(
        [] { return CountOf<poRdmDevice>() + poRdmDevice::ReceivedBound().GetRefusedCount() >= 40; }))
        << CountOf<poRdmDevice>() << " made, " << poRdmDevice::ReceivedBound().GetRefusedCount()
        << " refused";
    EXPECT_EQ(30u, CountOf<poRdmDevice>());
    EXPECT_EQ(10u, poRdmDevice::ReceivedBound().GetRefusedCount());
    m_Now += poCreationBound::kLogIntervalMilliseconds;
    OneSecond();
    lines = LogLines("Received data creates no more RDM devices");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Received data creates no more RDM devices: the show holds 30, the most it may create. "
              "Refused 9 times, from 127.0.0.1 (9)",
              lines[0]);
}

// Replies that arrive faster than the window handles them wait within the
// inbox's bound, however often the window wakes for them between its
// slices: what does not fit is dropped and counted, so that a flood cannot
// grow the program.
TEST(ReceivedDataQueue, WhatWaitsForTheWindowStaysWithinTheInboxBound)
{
    luPool pool;
    luPool* const before = g_Pool;
    const bool pausedBefore = g_CommunicationPaused;
    g_Pool = &pool;
    // A closed main window leaves communication paused.
    g_CommunicationPaused = false;
    bool slow = true;
    size_t handled = 0;
    {
        poReceivedData data(
            [&](uint16_t, uint32_t, const uint8_t*, size_t)
            {
                ++handled;
                if (slow)
                    wxMilliSleep(1);
            });
        const std::vector<uint8_t> reply(poArtNetPacket::kPollReplySize, 0);
        for (int round = 0; round < 8; ++round)
        {
            for (size_t i = 0; i < poReceiveInbox::kMaxPackets; ++i)
                data.GetInbox().PutPacket(poArtNetPacket::kOpPollReply, reply.data(), reply.size(),
                                          luIpv4Address::kLoopback);
            luRunEventLoopFor(20);
        }
        const size_t handledInFlood = handled;
        slow = false;
        EXPECT_TRUE(luRunEventLoopUntil([&] { return !data.IsWorkWaiting(); }, 20000));
        luRunEventLoopFor(100);
        // The window fell behind the flood...
        EXPECT_LT(handledInFlood, poReceiveInbox::kMaxPackets);
        // ...and yet everything sent was kept for it.
        EXPECT_LE(handled, 2 * poReceiveInbox::kMaxPackets);
        EXPECT_GT(data.GetInbox().GetDroppedCount(), 0u);
    }
    g_Pool = before;
    g_CommunicationPaused = pausedBefore;
}

// A gateway's RDM answer that waits for the window (in the inbox, or taken
// for a later slice) is handled at once when a transport asks before it
// sends a request again; whatever else waits keeps its place and order.
TEST(ReceivedDataQueue, WaitingRdmAnswersAreHandledAtOnceAndTheRestKeepsItsOrder)
{
    luPool pool;
    luPool* const before = g_Pool;
    const bool pausedBefore = g_CommunicationPaused;
    g_Pool = &pool;
    g_CommunicationPaused = false;
    std::vector<std::pair<uint16_t, uint8_t>> handled;
    {
        poReceivedData data([&](uint16_t opCode, uint32_t, const uint8_t* packet, size_t)
                            { handled.emplace_back(opCode, packet[0]); });
        const uint16_t kRdm = poArtNetPacket::kOpRdm;
        const uint16_t kTod = poArtNetPacket::kOpTodData;
        const uint16_t kReply = poArtNetPacket::kOpPollReply;
        const struct
        {
            uint16_t m_OpCode;
            uint8_t m_Mark;
        } kPackets[] = {{kTod, 1}, {kRdm, 2}, {kReply, 3}, {kRdm, 4}};
        for (const auto& packet : kPackets)
            data.GetInbox().PutPacket(packet.m_OpCode, &packet.m_Mark, 1, luIpv4Address::kLoopback);
        data.HandleWaitingPacketsOf(kRdm);
        EXPECT_EQ((std::vector<std::pair<uint16_t, uint8_t>>{{kRdm, 2}, {kRdm, 4}}), handled);
        data.HandleWaitingPacketsOf(kRdm);
        EXPECT_EQ(2u, handled.size()) << "each answer once";
        EXPECT_TRUE(luRunEventLoopUntil([&] { return handled.size() == 4 && !data.IsWorkWaiting(); }, 5000));
        EXPECT_EQ((std::vector<std::pair<uint16_t, uint8_t>>{{kRdm, 2}, {kRdm, 4}, {kTod, 1}, {kReply, 3}}),
                  handled);
    }
    g_Pool = before;
    g_CommunicationPaused = pausedBefore;
}

// The line about a flood into the inbox says how much was dropped and names
// who sent it, the sender of most first, the rest as others; the next line,
// a minute later, counts and names only what was dropped since.
TEST(ReceivedDataQueue, TheDropLineNamesTheSendersThatFloodedTheInbox)
{
    luPool pool;
    poLog log;
    luPool* const poolBefore = g_Pool;
    poLog* const logBefore = g_Log;
    const bool pausedBefore = g_CommunicationPaused;
    g_Pool = &pool;
    g_Log = &log;
    g_CommunicationPaused = false;
    int64_t now = 1000000;
    poScopedCreationClock clock([&] { return now; });
    auto sender = [](uint8_t last) { return luIpv4Address::FromOctets(10, 0, 0, last); };
    auto dropLines = [&]
    {
        std::vector<wxString> lines;
        for (const poLog::Entry& entry : log.GetEntries())
        {
            if (entry.m_Message.StartsWith("Received data came faster than the show could take it"))
                lines.push_back(entry.m_Message);
        }
        return lines;
    };
    {
        // The window does not run meanwhile: all of it waits in the inbox.
        poReceivedData data([](uint16_t, uint32_t, const uint8_t*, size_t) {});
        poReceiveInbox& inbox = data.GetInbox();
        const std::vector<uint8_t> reply(poArtNetPacket::kPollReplySize, 0);
        int number = 0;
        auto request = [&](uint8_t from, int count)
        {
            for (int i = 0; i < count; ++i)
                inbox.PutUniverseRequest(number++, poUNIVERSE_TYPE_ARTNET, sender(from));
        };
        auto packets = [&](uint8_t from, size_t count)
        {
            for (size_t i = 0; i < count; ++i)
                inbox.PutPacket(poArtNetPacket::kOpPollReply, reply.data(), reply.size(), sender(from));
        };
        // Filled to its bounds by two consoles, then flooded by six.
        request(7, static_cast<int>(poReceiveInbox::kMaxUniverseRequests));
        packets(8, poReceiveInbox::kMaxPackets);
        request(1, 950);
        packets(2, 30);
        request(3, 20);
        packets(4, 10);
        request(5, 5);
        packets(6, 2);
        ASSERT_EQ(1017u, data.GetDroppedCount());
        data.OnSecond();
        std::vector<wxString> lines = dropLines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("Received data came faster than the show could take it: 1017 requests and packets dropped, "
                  "from 10.0.0.1 (950), 10.0.0.2 (30), 10.0.0.3 (20), 10.0.0.4 (10), others (7)",
                  lines[0].ToStdString());

        // Within the minute nothing more is said; after it, only the new.
        packets(6, 40);
        request(9, 3);
        data.OnSecond();
        EXPECT_EQ(1u, dropLines().size()) << "within the minute";
        now += poRepeatedLog::kIntervalMilliseconds;
        packets(6, 4);
        data.OnSecond();
        lines = dropLines();
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ("Received data came faster than the show could take it: 47 requests and packets dropped, "
                  "from 10.0.0.6 (44), 10.0.0.9 (3)",
                  lines[0].ToStdString());
        EXPECT_EQ(1064u, data.GetDroppedCount());
    }
    g_Pool = poolBefore;
    g_Log = logBefore;
    g_CommunicationPaused = pausedBefore;
}

// A flood of replies that each make an object, on a clock the test drives:
// every packet costs 1 ms, and the listeners take 0.5 ms for each object a
// slice made when its bulk update ends (the rows of the lists, the plan).
// A slice holds the window for its own work and for that end together:
// after the first slice has shown what an end costs, none goes on beyond
// its 40 ms by more than one packet's work and end.
TEST(ReceivedDataQueue, ASliceCountsTheWorkItsEndCausesWithinItsTime)
{
    luPool pool;
    luPool* const before = g_Pool;
    const bool pausedBefore = g_CommunicationPaused;
    g_Pool = &pool;
    g_CommunicationPaused = false;
    const int64_t kPacketMicroseconds = 1000;
    const int64_t kEndMicrosecondsPerObject = 500;
    int64_t now = 0;
    struct Slice
    {
        int64_t m_Began = 0;
        int64_t m_Ended = 0;
        size_t m_Made = 0;
    };
    std::vector<Slice> slices;
    luEventRecorder listener;
    listener.m_OnEvent = [&](const luEventRecorder::Record& record)
    {
        if (record.m_Type != luEVT_POOL_CHANGED)
            return;
        if (record.m_Int == luID_POOL_BEGIN_UPDATE)
            slices.push_back(Slice{now, 0, 0});
        else if (record.m_Int == luID_POOL_OBJECT_ADDED && !slices.empty())
            ++slices.back().m_Made;
        else if (record.m_Int == luID_POOL_END_UPDATE && !slices.empty())
        {
            now += kEndMicrosecondsPerObject * static_cast<int64_t>(slices.back().m_Made);
            slices.back().m_Ended = now;
        }
    };
    pool.AddReference(&listener);
    const size_t kReplies = 400;
    size_t handled = 0;
    {
        poReceivedData data(
            [&](uint16_t, uint32_t, const uint8_t*, size_t)
            {
                // The slice's first addition begins its bulk update at the
                // time the slice began.
                pool.Add(luTestObject::MakeGeneric("Network Item", "item", "1"), true);
                now += kPacketMicroseconds;
                ++handled;
            });
        data.SetClock([&] { return now; });
        const std::vector<uint8_t> reply(poArtNetPacket::kPollReplySize, 0);
        for (size_t i = 0; i < kReplies; ++i)
            data.GetInbox().PutPacket(poArtNetPacket::kOpPollReply, reply.data(), reply.size(),
                                      luIpv4Address::kLoopback);
        ASSERT_TRUE(luRunEventLoopUntil([&] { return handled == kReplies && !data.IsWorkWaiting(); }, 30000))
            << handled << " of " << kReplies << " handled";
    }
    pool.RemoveReference(&listener);
    ASSERT_GE(slices.size(), 3u);
    const int64_t bound = poReceivedData::kSliceMilliseconds * 1000 + kPacketMicroseconds + kEndMicrosecondsPerObject;
    for (size_t i = 1; i < slices.size(); ++i)
    {
        EXPECT_LE(slices[i].m_Ended - slices[i].m_Began, bound)
            << "slice " << i << " made " << slices[i].m_Made << " objects";
    }
    EXPECT_LE(slices[0].m_Ended - slices[0].m_Began, 250 * 1000) << "the first slice held the window too long";
    pool.Clear(false, true, false);
    g_Pool = before;
    g_CommunicationPaused = pausedBefore;
}
