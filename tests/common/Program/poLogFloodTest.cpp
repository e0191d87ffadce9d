// What a faulty or hostile peer can do to the log, played on the set clock
// with the show's own objects and objects received data made: whatever it
// sends, what the technician must read is named within two seconds, and
// the log grows by a bounded number of lines a second.

#include "common/Program/poBurstLog.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poLogThrottle.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// The most lines a second the log grows by under the floods below: the
// lanes' 20 (a count, or a kind's first line beyond a full lane, may add a
// few in a second; at most 40 whatever is sent), so that its 10,000
// entries outlast them by more than eight minutes.
constexpr size_t kMostLinesPerSecond = 20;
constexpr int64_t kStep = 100; // the main timer's tick

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
}

// The log, noting when (on the set clock) each line was written.
class RecordingLog : public poLog
{
public:
    explicit RecordingLog(const int64_t& now) : m_Now(now) {}
    struct Written
    {
        int64_t m_At;
        Entry m_Entry;
    };
    std::vector<Written> m_Written;

protected:
    void OnEntryAdded(const Entry& entry) override { m_Written.push_back({m_Now, entry}); }

private:
    const int64_t& m_Now;
};

struct LogFloodFixture : poUniverseFixture
{
    LogFloodFixture() : m_Recorded(m_Now), m_Clock([this] { return m_Now; }) { g_Log = &m_Recorded; }

    // The step's events, then the main timer's tick of the log, every
    // 100 ms from now to the end.
    void Run(int64_t until, const std::function<void(int64_t)>& step)
    {
        for (; m_Now < until; m_Now += kStep)
        {
            step(m_Now);
            poBurstLog::TickAll();
        }
    }
    // The most lines written within any second since Start.
    size_t MostInOneSecond() const
    {
        size_t most = 0;
        size_t first = m_Start;
        for (size_t i = m_Start; i < m_Recorded.m_Written.size(); ++i)
        {
            while (m_Recorded.m_Written[i].m_At - m_Recorded.m_Written[first].m_At >= 1000)
                ++first;
            most = std::max(most, i - first + 1);
        }
        return most;
    }
    size_t Grown() const { return m_Recorded.m_Written.size() - m_Start; }

    // The universes received data makes, as the Art-Net thread makes them.
    poUniverse* Received(int number, uint32_t sender)
    {
        return poReceivedUniverses::CreateInShow(number, poUNIVERSE_TYPE_ARTNET, sender, true);
    }
    // A network item received data makes.
    template <class T = poNetworkItem> T* ReceivedItem(uint32_t sender, const wxString& name)
    {
        poNetworkItem* item = poNetworkItem::ReceivedBound().Create<poNetworkItem>(sender,
                                                                                   [&]
                                                                                   {
                                                                                       T* made = new T;
                                                                                       made->SetName(name);
                                                                                       return made;
                                                                                   });
        return dynamic_cast<T*>(item);
    }
    template <class T = poNetworkItem> T* OwnItem(const wxString& name)
    {
        T* item = new T;
        item->SetName(name);
        m_Pool.Add(item, true);
        return item;
    }

    // When a line from the sender whose message starts so (or is so:
    // exact, so that a count line "Lost 1 more ..." is no naming) was
    // first written from then on, -1 when never.
    int64_t NamedAt(const wxString& sender, const wxString& start, int64_t from, bool exact = false) const
    {
        for (const RecordingLog::Written& written : m_Recorded.m_Written)
        {
            const wxString& message = written.m_Entry.m_Message;
            if (written.m_At >= from && written.m_Entry.m_SenderName == sender &&
                (exact ? message == start : message.StartsWith(start)))
                return written.m_At;
        }
        return -1;
    }
    // A line of the sender (see NamedAt) is written within two seconds of
    // what caused it.
    void ExpectNamedWithinTwoSeconds(const wxString& sender, const wxString& start, int64_t at, bool exact,
                                     const char* what) const
    {
        const int64_t named = NamedAt(sender, start, at, exact);
        EXPECT_GE(named, at) << what;
        EXPECT_LE(named, at + 2000) << what;
    }
    bool Holds(const wxString& message) const
    {
        for (const poLog::Entry& entry : m_Recorded.GetEntries())
            if (entry.m_Message == message)
                return true;
        return false;
    }
    // The floods of conflicts among new senders, at the run's time t: from
    // 4.5 s on, for 30 s, half a second into each, twenty new universes a
    // second (300 and up), each fed by the two senders of its number (the
    // first makes it); then every universe of the flood is fed and ticks.
    void FeedFlood(int64_t t, std::vector<poUniverse*>& flood,
                   const std::function<std::pair<uint32_t, uint32_t>(uint32_t)>& senders)
    {
        if (t % 1000 != 500 || t < 4500 || t >= 34500)
            return;
        for (int k = 0; k < 20; ++k)
        {
            const uint32_t n = static_cast<uint32_t>(flood.size());
            poUniverse* universe = Received(300 + static_cast<int>(n), senders(n).first);
            ASSERT_NE(nullptr, universe);
            flood.push_back(universe);
        }
        for (uint32_t n = 0; n < flood.size(); ++n)
        {
            SendArtNet(flood[n], senders(n).first, 1);
            SendArtNet(flood[n], senders(n).second, 2);
        }
        for (poUniverse* universe : flood)
            universe->OnTick(1000);
    }

    // Universe 60 of the floods of conflicts at the run's second t: made at
    // 0 and fed by one console from then on, by a second sender heard once
    // at 12 s and by a third from 21 s on.
    void FeedUniverseSixty(int64_t t, poUniverse*& sixty)
    {
        const uint32_t kConsole = Address(10, 9, 0, 1);
        if (t == 0)
            sixty = Received(60, kConsole);
        ASSERT_NE(nullptr, sixty);
        SendArtNet(sixty, kConsole, 1);
        if (t == 12000)
            SendArtNet(sixty, Address(10, 9, 0, 2), 2);
        if (t >= 21000)
            SendArtNet(sixty, Address(10, 9, 0, 3), 3);
    }

    void Start() { m_Start = m_Recorded.m_Written.size(); }
    void Report(const char* what) const
    {
        std::printf("[ flood    ] %s: the log grew by %zu lines, at most %zu in one second\n", what, Grown(),
                    MostInOneSecond());
    }
    void ExpectEveryLineHasASender() const
    {
        for (size_t i = m_Start; i < m_Recorded.m_Written.size(); ++i)
            EXPECT_FALSE(m_Recorded.m_Written[i].m_Entry.m_SenderName.empty())
                << m_Recorded.m_Written[i].m_Entry.m_Message;
    }

    int64_t m_Now = 100000;
    size_t m_Start = 0;
    RecordingLog m_Recorded;
    poScopedCreationClock m_Clock;
};

std::vector<uint8_t> LinkReport(bool on)
{
    std::vector<uint8_t> reply(poVRKSwitch8QM::kPollReplyStates, 0);
    for (size_t k = 0; k < 8; ++k)
        reply[poVRKSwitch8QM::kLinkStateOffset + k] = on ? 1 : 0;
    return reply;
}
} // namespace

// ArtDmx to universes 100 and up, each from one console and a second sender
// of its own, twenty new universes a second for 25 s: the log names a few
// and counts the rest. A new pair of senders on the show's own universe
// "Stage" at 12 s, and another 30 s later, is named within two seconds; so
// is a pair of senders that took no part in the flood on a universe the
// network made, at 15 s, and a second sender joining at 17 s a universe the
// network made before the storm, whose first sender was detected then.
TEST_F(LogFloodFixture, AStormOfNewUniversesHidesNoNewConflict)
{
    const uint32_t kConsole = Address(10, 0, 0, 1);
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    m_Recorded.AddEntry("An earlier warning", stage, true);
    std::vector<poUniverse*> storm;
    std::vector<uint32_t> second;
    poUniverse* stray = nullptr;
    poUniverse* fed = nullptr;
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 60000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            if (t % 1000 != 0)
                return;
            if (t == 0)
                fed = Received(20, Address(10, 4, 0, 1));
            if (fed)
                SendArtNet(fed, Address(10, 4, 0, 1), 1);
            if (fed && t >= 17000 && t < 20000)
                SendArtNet(fed, Address(10, 4, 0, 2), 2);
            if (t < 25000)
            {
                for (int k = 0; k < 20; ++k)
                {
                    const int number = 100 + static_cast<int>(storm.size());
                    poUniverse* universe = Received(number, kConsole);
                    ASSERT_NE(nullptr, universe);
                    storm.push_back(universe);
                    second.push_back(Address(10, 1, uint8_t(number >> 8), uint8_t(number)));
                }
                for (size_t n = 0; n < storm.size(); ++n)
                {
                    SendArtNet(storm[n], kConsole, 1);
                    SendArtNet(storm[n], second[n], 2);
                }
            }
            if ((t >= 12000 && t < 15000) || (t >= 42000 && t < 45000))
            {
                const uint8_t pair = t < 30000 ? 1 : 2;
                SendArtNet(stage, Address(10, 2, pair, 1), 1);
                SendArtNet(stage, Address(10, 2, pair, 2), 2);
            }
            if (t == 15000)
                stray = Received(3000, Address(10, 3, 0, 1));
            if (stray && t >= 15000 && t < 18000)
            {
                SendArtNet(stray, Address(10, 3, 0, 1), 1);
                SendArtNet(stray, Address(10, 3, 0, 2), 2);
            }
            poUniverseTimer::AdvanceClock(1000);
            for (poUniverse* universe : storm)
                universe->OnTick(1000);
            stage->OnTick(1000);
            if (stray)
                stray->OnTick(1000);
            if (fed)
                fed->OnTick(1000);
        });
    Report("universe storm, 25 s");
    ExpectNamedWithinTwoSeconds("Stage", "WARNING! Multiple Senders", t0 + 12000, false,
                                "the first new pair on Stage is named within 2 s");
    ExpectNamedWithinTwoSeconds("Stage", "WARNING! Multiple Senders", t0 + 42000, false,
                                "the second new pair on Stage is named within 2 s");
    ASSERT_NE(nullptr, stray);
    ExpectNamedWithinTwoSeconds(stray->GetName(), "WARNING! Multiple Senders", t0 + 15000, false,
                                "a pair of senders new to the flood is named within 2 s");
    ASSERT_NE(nullptr, fed);
    EXPECT_GE(NamedAt(fed->GetName(), "Detected", t0), t0);
    ExpectNamedWithinTwoSeconds(fed->GetName(), "WARNING! Multiple Senders", t0 + 17000, false,
                                "a sender joining a universe fed from before the storm is named within 2 s");
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    EXPECT_TRUE(Holds("An earlier warning"));
    ExpectEveryLineHasASender();
}

// 300 switches of a faulty peer lost and back every other second: the loss
// of the technician's own node, its return, and the loss of an item the
// network made from an address that took no part, are named within two
// seconds.
TEST_F(LogFloodFixture, FlappingSwitchesHideNoLossOfTheTechniciansNode)
{
    const uint32_t kPeer = Address(10, 0, 0, 9);
    std::vector<poNetworkItem*> switches;
    for (uint32_t n = 0; n < 300; ++n)
    {
        poNetworkItem* item = ReceivedItem(kPeer, wxString::Format("Peer Switch %u", n));
        ASSERT_NE(nullptr, item);
        item->RecordSender(kPeer, "Switch", n + 1, 0);
        item->SetStatus(poITEM_STATUS_ONLINE);
        switches.push_back(item);
    }
    poNetworkItem* own = OwnItem("Own Node");
    own->RecordSender(Address(10, 0, 0, 20), "Own Node", 1, 0);
    own->SetStatus(poITEM_STATUS_ONLINE);
    poNetworkItem* other = ReceivedItem(Address(10, 0, 0, 30), "Other Node");
    ASSERT_NE(nullptr, other);
    other->RecordSender(Address(10, 0, 0, 30), "Other Node", 1, 0);
    other->SetStatus(poITEM_STATUS_ONLINE);
    m_Recorded.AddEntry("An earlier warning", own, true);
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 60000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            if (t % 1000 == 0)
            {
                const bool lose = (t / 1000) % 2 == 0;
                for (poNetworkItem* item : switches)
                {
                    if (lose)
                        item->OnLost();
                    else
                        item->OnBack();
                }
            }
            if (t == 12000)
                own->OnLost();
            if (t == 20000)
                own->OnBack();
            if (t == 30000)
                other->OnLost();
        });
    Report("300 switches flapping, 60 s");
    ExpectNamedWithinTwoSeconds("Own Node", "Lost", t0 + 12000, true,
                                "the own node's loss is named within 2 s");
    ExpectNamedWithinTwoSeconds("Own Node", "Back", t0 + 20000, false, "its return is named within 2 s");
    ExpectNamedWithinTwoSeconds("Other Node", "Lost", t0 + 30000, true,
                                "a loss from an address new to the flood is named within 2 s");
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    EXPECT_TRUE(Holds("An earlier warning"));
    ExpectEveryLineHasASender();
}

// A console that feeds each of the show's own 800 universes one second in
// eight, so that every second from the eighth on a hundred are lost (their
// sender silent for seven seconds) and a hundred back: the technician's own
// lines of two kinds at once, more than their lane takes. The loss of the
// technician's node at 12 s, and its return at 20 s, are named within two
// seconds all the same.
TEST_F(LogFloodFixture, FlappingShowUniversesHideNoLossOfTheTechniciansNode)
{
    const uint32_t kConsole = Address(10, 0, 0, 1);
    std::vector<poUniverse*> universes;
    constexpr size_t kGroups = 8;
    for (uint32_t n = 0; n < 800; ++n)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, 1 + n, wxString::Format("Show %u", n)));
    poNetworkItem* own = OwnItem("Own Node");
    own->RecordSender(Address(10, 0, 0, 20), "Own Node", 1, 0);
    own->SetStatus(poITEM_STATUS_ONLINE);
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 30000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            if (t % 1000 != 0)
                return;
            const size_t group = static_cast<size_t>((t / 1000) % kGroups);
            for (size_t n = group; n < universes.size(); n += kGroups)
                SendArtNet(universes[n], kConsole, 1);
            poUniverseTimer::AdvanceClock(1000);
            for (poUniverse* universe : universes)
                universe->OnTick(1000);
            if (t == 12000)
                own->OnLost();
            if (t == 20000)
                own->OnBack();
        });
    Report("800 show universes flapping, 30 s");
    ExpectNamedWithinTwoSeconds("Own Node", "Lost", t0 + 12000, true,
                                "the own node's loss is named within 2 s");
    ExpectNamedWithinTwoSeconds("Own Node", "Back", t0 + 20000, false, "its return is named within 2 s");
    EXPECT_GE(NamedAt("Show 1", "Lost", t0), t0) << "the universes' own lines are named too";
    EXPECT_GE(NamedAt("Show 1", "Back", t0), t0);
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    ExpectEveryLineHasASender();
}

// A "Switch8QM" online whose poll replies flip its eight ports all on and
// all off, a thousand a second for 10 s: the log names the first changes,
// counts the rest, and the multiple-senders warning it held stays; the
// same whether the switch is the technician's or the network made it.
TEST_F(LogFloodFixture, AFlappingSwitchLeavesTheLogItsWarnings)
{
    struct Case
    {
        const char* what;
        bool own;
    };
    const Case kCases[] = {{"the technician's switch", true}, {"a switch the network made", false}};
    const luExactBytes on(LinkReport(true));
    const luExactBytes off(LinkReport(false));
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poBurstLog::ResetAll();
        m_Recorded.Clear();
        m_Now += 120000;
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, c.own ? 7 : 8, "Warned");
        SendArtNet(universe, Address(10, 0, 0, 1), 1);
        SendArtNet(universe, Address(10, 0, 0, 2), 2);
        Pass(universe);
        ASSERT_EQ(1u, m_Recorded.GetCount());
        const wxString warning = m_Recorded.GetEntries().front().m_Message;
        ASSERT_TRUE(warning.StartsWith("WARNING! Multiple Senders")) << warning;
        const uint32_t kSwitch = Address(10, 0, 0, c.own ? 40 : 41);
        poVRKSwitch8QM* qm =
            c.own ? OwnItem<poVRKSwitch8QM>("Switch") : ReceivedItem<poVRKSwitch8QM>(kSwitch, "Switch");
        ASSERT_NE(nullptr, qm);
        qm->RecordSender(kSwitch, "Switch", 1, 0);
        qm->SetStatus(poITEM_STATUS_ONLINE);
        qm->HandleLinkState(off.Data(), off.Size()); // the first report is only kept
        const int64_t t0 = m_Now;
        Start();
        uint64_t replies = 0;
        Run(t0 + 10000,
            [&](int64_t)
            {
                // A hundred replies in each 100 ms tick, a millisecond apart.
                for (int k = 0; k < 100; ++k)
                {
                    const luExactBytes& report = replies++ % 2 == 0 ? on : off;
                    qm->HandleLinkState(report.Data(), report.Size());
                    ++m_Now;
                }
                m_Now -= 100;
            });
        Report(c.own ? "own Switch8QM flapping 1,000/s, 10 s" : "received Switch8QM flapping 1,000/s, 10 s");
        EXPECT_EQ(10000u, replies);
        EXPECT_TRUE(Holds(warning)) << "the earlier warning was pushed out";
        EXPECT_TRUE(Holds("Port 1 is connected")) << "the first change is named";
        EXPECT_LE(Grown(), static_cast<size_t>(60)) << "a few named and the count";
        EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
        ExpectEveryLineHasASender();
        m_Pool.Clear(true, true, false);
    }
}

// Every kind at once, from ever new addresses: universes the network made
// warned of, items lost and back, double IPs and double IDs, a switch's
// ports; in no second does the log grow by more than the bound.
TEST_F(LogFloodFixture, EveryKindAtOnceKeepsTheBound)
{
    std::vector<poNetworkItem*> items;
    for (uint32_t n = 0; n < 200; ++n)
    {
        const uint32_t address = Address(10, 5, uint8_t(n >> 8), uint8_t(n));
        poNetworkItem* item = ReceivedItem(address, wxString::Format("Item %u", n));
        ASSERT_NE(nullptr, item);
        item->RecordSender(address, "Item", n, 0);
        item->SetStatus(poITEM_STATUS_ONLINE);
        items.push_back(item);
    }
    poVRKSwitch8QM* qm = OwnItem<poVRKSwitch8QM>("Switch");
    qm->RecordSender(Address(10, 0, 0, 40), "Switch", 1, 0);
    qm->SetStatus(poITEM_STATUS_ONLINE);
    const luExactBytes on(LinkReport(true));
    const luExactBytes off(LinkReport(false));
    qm->HandleLinkState(off.Data(), off.Size());
    std::vector<poUniverse*> universes;
    uint32_t fresh = 0;
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 60000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            for (int k = 0; k < 10; ++k)
            {
                const luExactBytes& report = k % 2 == 0 ? on : off;
                qm->HandleLinkState(report.Data(), report.Size());
            }
            if (t % 1000 != 0)
                return;
            for (int k = 0; k < 20 && universes.size() < 1000; ++k)
            {
                poUniverse* universe = Received(2000 + static_cast<int>(universes.size()), 1);
                if (universe)
                    universes.push_back(universe);
            }
            for (poUniverse* universe : universes)
            {
                SendArtNet(universe, Address(10, 6, uint8_t(fresh >> 8), uint8_t(fresh)), 1);
                ++fresh;
                SendArtNet(universe, Address(10, 6, uint8_t(fresh >> 8), uint8_t(fresh)), 2);
                ++fresh;
            }
            poUniverseTimer::AdvanceClock(1000);
            for (poUniverse* universe : universes)
                universe->OnTick(1000);
            const bool lose = (t / 1000) % 2 == 0;
            for (size_t n = 0; n < items.size(); ++n)
            {
                poNetworkItem* item = items[n];
                if (n % 2 == 0)
                {
                    if (lose)
                        item->OnLost();
                    else
                        item->OnBack();
                }
                else
                {
                    // Another device on its address, then on another.
                    const uint32_t address = Address(10, 7, uint8_t(fresh >> 8), uint8_t(fresh));
                    ++fresh;
                    item->SetStatus(poITEM_STATUS_ONLINE);
                    item->RecordSender(lose ? item->GetIpAddress() : address, "Twin", 1000 + n, 0);
                    item->UpdateStatus();
                }
            }
        });
    Report("every kind at once, 60 s");
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    EXPECT_LE(Grown(), kMostLinesPerSecond * 60);
    ExpectEveryLineHasASender();
}

// A count of one line of one object is that line itself, with its object,
// said when the count is: "Lost" for the universe, not "Lost 1 more
// Universes".
TEST_F(LogFloodFixture, ALoneCountedLineIsSaidAsItself)
{
    poUniverse* universe = Received(40, Address(10, 0, 0, 1));
    ASSERT_NE(nullptr, universe);
    Start();
    for (size_t n = 0; n < poBurstLog::kNamedPerWindow; ++n)
        poBurstLog::UniversesLost().Add("Lost", nullptr);
    poBurstLog::UniversesLost().Add("Lost", universe);
    m_Now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, Grown());
    const poLog::Entry& said = m_Recorded.m_Written.back().m_Entry;
    EXPECT_EQ("Lost", said.m_Message);
    EXPECT_EQ(universe->GetName(), said.m_SenderName);
    EXPECT_TRUE(said.m_Alert);
}

// A stranger's flood of conflicts among senders all new to the log: from
// 4.5 s on, for 30 s, twenty new universes a second (300 and up), each fed
// by two addresses used for nothing else, 1,200 in all. Universe 60, fed by
// one console since before the flood, is joined at 12 s by a second sender
// heard once (dropped again before 21 s) and at 21 s by a third; universe
// 61 is first heard at 16 s from the same console and an address new to
// the log. Each warning is raised once, and each is named within two
// seconds, though the flood's passes come first in every second.
TEST_F(LogFloodFixture, AStrangersFloodHidesNoConflictOfWhatCameBefore)
{
    const uint32_t kConsole = Address(10, 9, 0, 1);
    const uint32_t kJoining = Address(10, 9, 0, 61);
    std::vector<poUniverse*> flood;
    poUniverse* sixty = nullptr;
    poUniverse* sixtyOne = nullptr;
    bool normalBeforeThird = false;
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 40000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            // Two addresses used for nothing else feed each.
            ASSERT_NO_FATAL_FAILURE(FeedFlood(t, flood,
                                              [](uint32_t n)
                                              {
                                                  const uint32_t first =
                                                      Address(10, 20, uint8_t(n >> 7), uint8_t(2 * (n & 127)));
                                                  return std::make_pair(first, first + 1);
                                              }));
            if (t % 1000 != 0)
                return;
            poUniverseTimer::AdvanceClock(1000);
            ASSERT_NO_FATAL_FAILURE(FeedUniverseSixty(t, sixty));
            if (t == 16000)
                sixtyOne = Received(61, kConsole);
            if (sixtyOne)
            {
                SendArtNet(sixtyOne, kConsole, 1);
                SendArtNet(sixtyOne, kJoining, 2);
                sixtyOne->OnTick(1000);
            }
            if (t == 21000)
                normalBeforeThird = sixty->GetStatus() == poUNIVERSE_STATUS_OK;
            sixty->OnTick(1000);
        });
    Report("a stranger's flood of conflicts, 30 s");
    ASSERT_NE(nullptr, sixtyOne);
    EXPECT_EQ(600u, flood.size());
    EXPECT_TRUE(normalBeforeThird) << "the second sender was dropped before the third came";
    struct Warning
    {
        const char* what;
        wxString universe;
        int64_t at;
    };
    const Warning kWarnings[] = {
        {"a second sender on universe 60", sixty->GetName(), t0 + 12000},
        {"a third sender on universe 60", sixty->GetName(), t0 + 21000},
        {"a console known before the flood on universe 61", sixtyOne->GetName(), t0 + 16000},
    };
    for (const Warning& warning : kWarnings)
    {
        ExpectNamedWithinTwoSeconds(warning.universe, "WARNING! Multiple Senders", warning.at, false,
                                    warning.what);
        const int64_t named = NamedAt(warning.universe, "WARNING! Multiple Senders", warning.at);
        if (named < 0)
            std::printf("[ flood    ] %s: never named\n", warning.what);
        else
            std::printf("[ flood    ] %s: named after %lld ms\n", warning.what,
                        static_cast<long long>(named - warning.at));
    }
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    ExpectEveryLineHasASender();
}

// A second console on the universes the network made over a minute before
// (the console's burst of detections then was a flood that has ended): 80,
// or 200 (a backup console that sends the whole show), warnings at once on
// what was there before the flood they begin, more than their lane names
// in a second. Those that cannot wait in line are counted in lines that
// name them, though the count lines of the second are gone; the rest are
// named within the 40 s the line takes; every universe is named, and the
// log keeps its bound.
namespace
{
void EveryWarningOnWhatCameBeforeAFloodIsNamed(LogFloodFixture& f, int count)
{
    SCOPED_TRACE(count);
    const uint32_t kConsole = Address(10, 9, 0, 1);
    const uint32_t kSecond = Address(10, 9, 0, 2);
    std::vector<poUniverse*> universes;
    for (int n = 0; n < count; ++n)
    {
        universes.push_back(f.Received(500 + n, kConsole));
        ASSERT_NE(nullptr, universes.back());
    }
    const int64_t t0 = f.m_Now;
    const int64_t kConflict = 70000;
    f.Start();
    f.Run(t0 + kConflict + 40000,
          [&](int64_t now)
          {
              const int64_t t = now - t0;
              if (t % 1000 != 0)
                  return;
              poUniverseTimer::AdvanceClock(1000);
              for (poUniverse* universe : universes)
              {
                  poUniverseFixture::SendArtNet(universe, kConsole, 1);
                  if (t >= kConflict)
                      poUniverseFixture::SendArtNet(universe, kSecond, 2);
                  universe->OnTick(1000);
              }
          });
    f.Report(wxString::Format("%d warnings at once on universes from before, 40 s", count).utf8_str());
    int64_t latest = 0;
    size_t inCounts = 0;
    for (poUniverse* universe : universes)
    {
        SCOPED_TRACE(universe->GetName());
        int64_t named = f.NamedAt(universe->GetName(), "WARNING! Multiple Senders", t0 + kConflict);
        if (named < 0)
        {
            for (const RecordingLog::Written& written : f.m_Recorded.m_Written)
            {
                const wxString& message = written.m_Entry.m_Message;
                const int found = message.Find(", among them ");
                if (found == wxNOT_FOUND || !message.StartsWith("WARNING! Multiple Senders on "))
                    continue;
                wxString names = message.Mid(static_cast<size_t>(found) + 13) + ",";
                if (names.Contains(universe->GetName() + ","))
                {
                    named = written.m_At;
                    ++inCounts;
                    break;
                }
            }
        }
        EXPECT_GE(named, t0 + kConflict) << "named";
        latest = std::max(latest, named - (t0 + kConflict));
    }
    std::printf("[ flood    ] %d warnings on universes from before: %zu named in count lines, the last "
                "named after %lld ms\n",
                count, inCounts, static_cast<long long>(latest));
    EXPECT_GT(inCounts, 0u) << "more than can wait in line";
    EXPECT_LE(latest, 40000);
    EXPECT_LE(f.MostInOneSecond(), kMostLinesPerSecond);
    f.ExpectEveryLineHasASender();
}
} // namespace

TEST_F(LogFloodFixture, EveryWarningOnWhatCameBeforeAFloodIsNamed)
{
    EveryWarningOnWhatCameBeforeAFloodIsNamed(*this, 80);
}

TEST_F(LogFloodFixture, EveryWarningOnAWholeShowFromBeforeAFloodIsNamed)
{
    EveryWarningOnWhatCameBeforeAFloodIsNamed(*this, 200);
}

// The same flood of conflicts, but from two addresses the log met before
// the flood began: they first feed universe 299 (detected, then a
// conflict, both named), then from 4.5 s for 30 s both feed twenty new
// universes a second. What the flood's own senders met before must not
// make all of the flood pass for what came before: the second and third
// senders on universe 60, fed by one console since before the flood, are
// named within two seconds all the same.
TEST_F(LogFloodFixture, AFloodFromSendersMetBeforeHidesNoConflictOfWhatCameBefore)
{
    const uint32_t kFloodA = Address(10, 20, 0, 1);
    const uint32_t kFloodB = Address(10, 20, 0, 2);
    std::vector<poUniverse*> flood;
    poUniverse* sixty = nullptr;
    poUniverse* early = nullptr;
    const int64_t t0 = m_Now;
    Start();
    Run(t0 + 40000,
        [&](int64_t now)
        {
            const int64_t t = now - t0;
            ASSERT_NO_FATAL_FAILURE(
                FeedFlood(t, flood, [&](uint32_t) { return std::make_pair(kFloodA, kFloodB); }));
            if (t % 1000 != 0)
                return;
            poUniverseTimer::AdvanceClock(1000);
            ASSERT_NO_FATAL_FAILURE(FeedUniverseSixty(t, sixty));
            sixty->OnTick(1000);
            if (t == 1000)
                early = Received(299, kFloodA);
            if (early && t < 4000)
            {
                SendArtNet(early, kFloodA, 1);
                if (t >= 2000)
                    SendArtNet(early, kFloodB, 2);
                early->OnTick(1000);
            }
        });
    Report("a flood from senders met before, 30 s");
    ASSERT_NE(nullptr, early);
    EXPECT_GE(NamedAt(early->GetName(), "WARNING! Multiple Senders", t0), t0) << "met before the flood";
    ExpectNamedWithinTwoSeconds(sixty->GetName(), "WARNING! Multiple Senders", t0 + 12000, false,
                                "a second sender on universe 60");
    ExpectNamedWithinTwoSeconds(sixty->GetName(), "WARNING! Multiple Senders", t0 + 21000, false,
                                "a third sender on universe 60");
    EXPECT_LE(MostInOneSecond(), kMostLinesPerSecond);
    ExpectEveryLineHasASender();
}

// An object the log met before a flood that then leaves the show may be
// deleted, and the flood's next new object made at its address: the log
// knows objects by address, and must not take that one for what came
// before. One still in the show is.
TEST_F(LogFloodFixture, AnObjectThatLeftTheShowIsNotWhatCameBefore)
{
    poUniverse* gone = Received(60, Address(10, 9, 0, 1));
    poUniverse* kept = Received(61, Address(10, 9, 0, 2));
    ASSERT_NE(nullptr, gone);
    ASSERT_NE(nullptr, kept);
    poLogThrottle& throttle = poLogThrottle::Get();
    throttle.NoteCause(gone, {Address(10, 9, 0, 1)});
    throttle.NoteCause(kept, {Address(10, 9, 0, 2)});
    // Taken out and back in, as the allocator hands a deleted object's
    // address to the next one made.
    m_Pool.Remove(gone, true, false, false);
    m_Now += 1000;
    throttle.NoteCounted();
    ASSERT_TRUE(m_Pool.Add(gone, true));
    m_Now += 100;
    EXPECT_FALSE(throttle.NoteCause(gone, {Address(10, 20, 0, 1)}).m_BeforeFlood)
        << "a new object at the address of one that left";
    EXPECT_TRUE(throttle.NoteCause(kept, {Address(10, 20, 0, 2)}).m_BeforeFlood);
}
