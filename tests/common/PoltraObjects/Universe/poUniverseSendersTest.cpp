// The universe's senders as its one-second pass reads them: status,
// warnings and their lines in the log, the active sender, the frame rate,
// the receive log and the bound on senders.
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestObject.h"
#include "tests/support/poScopedCreationClock.h"

#include <memory>
#include <vector>

typedef poUniverseFixture poUniverseTest;

// --- Status, senders and the log ------------------------------------------

TEST_F(poUniverseTest, ArtNetSenderIsDetectedLostAndBack)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 10);
    EXPECT_EQ(poUNIVERSE_STATUS_NONE, universe->GetStatus()) << "status moves only in the one-second pass";
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    // The log keeps its newest entry at the front, while LogTexts lists the messages oldest first.
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("Detected", m_Log.GetEntries().front().m_Message);
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
    EXPECT_EQ("Test Universe", m_Log.GetEntries().front().m_SenderName);
    EXPECT_EQ("Universe", m_Log.GetEntries().front().m_SenderType);

    // The record was refreshed to 7 seconds by the frame and expires in the
    // seventh pass after it.
    Pass(universe, 5);
    // Six passes have run since the frame, one above and five here, so the 7-second record still
    // has one to go.
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_EQ(1u, universe->GetSenderCount());
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    EXPECT_EQ(0u, universe->GetSenderCount());
    EXPECT_EQ("Lost", m_Log.GetEntries().front().m_Message);
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);
    EXPECT_EQ("-", universe->GetInfo());

    // The universe was lost before, so the same kind of frame that first logged "Detected" now
    // logs "Back".
    SendArtNet(universe, kNodeA, 10);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_EQ((std::vector<wxString>{"Detected", "Lost", "Back"}), LogTexts());
}

// A console's thousands of universes, seen at once (again after the user
// removed them, or as a show opens while it streams), leave a few named
// lines and one count, so that the log keeps what it held before; so do the
// warnings a second console sending the same universes raises, in the
// alert kind, and their end.
TEST_F(poUniverseTest, UniversesDetectedOrWarnedOfAtOnceLeaveAFewLinesAndACount)
{
    int64_t now = 1000;
    // The clock reads now by reference, so the test moves the burst window on just by adding to
    // it. While now stands still, whatever the universes log falls into one window.
    poScopedCreationClock clock([&now] { return now; });
    const size_t kUniverses = 200;
    std::vector<poUniverse*> universes;
    for (size_t n = 0; n < kUniverses; ++n)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, static_cast<int>(n + 1)));
    // A second of frames from console A (and B), then the window's count.
    const auto second = [&](bool both) {
        for (poUniverse* universe : universes)
        {
            SendArtNet(universe, kNodeA, 1);
            if (both)
                SendArtNet(universe, kNodeB, 2);
            Pass(universe);
        }
    };
    // Moves the time past the window and ticks the burst logs, which then write the count of what
    // they held back. The log must hold the named lines plus that one, with the count newest and
    // so at the front.
    const auto countLine = [&]() -> wxString {
        now += poBurstLog::kWindowMilliseconds;
        poBurstLog::TickAll();
        EXPECT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
        // An ASSERT cannot be used in a lambda that returns a value, so an empty log is caught
        // here before front() is called on it.
        return m_Log.GetCount() ? m_Log.GetEntries().front().m_Message : wxString();
    };
    // With five named lines per window, 195 of the 200 universes are left to the count.
    const size_t more = kUniverses - poBurstLog::kNamedPerWindow;

    second(false);
    ASSERT_EQ(poUNIVERSE_STATUS_OK, universes.back()->GetStatus());
    // The window is still open, so just the named lines are there; the count comes with countLine.
    EXPECT_EQ(poBurstLog::kNamedPerWindow, m_Log.GetCount());
    EXPECT_EQ("Detected", m_Log.GetEntries().back().m_Message);
    EXPECT_EQ(wxString::Format("%zu more Universes detected", more), countLine());
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);

    // countLine checks the size of the whole log, so each phase has to start with an empty one.
    m_Log.Clear();
    second(true);
    ASSERT_EQ(poUNIVERSE_STATUS_MULTIPLE_SENDERS, universes.back()->GetStatus());
    EXPECT_EQ("WARNING! Multiple Senders: 10.0.0.2 | 10.0.0.1", m_Log.GetEntries().back().m_Message);
    EXPECT_EQ(wxString::Format("WARNING! Multiple Senders on %zu more Universes", more), countLine());
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);

    // Console B stops: its records expire in the seventh second.
    m_Log.Clear();
    // The pass that raised the warning already used the first of B's seven seconds, so the sixth
    // round drops its records and the seventh finds nothing new. The clock stands still meanwhile,
    // which keeps the recoveries in one window.
    for (int n = 0; n < 7; ++n)
        second(false);
    ASSERT_EQ(poUNIVERSE_STATUS_OK, universes.back()->GetStatus());
    EXPECT_EQ("Universe back normal", m_Log.GetEntries().back().m_Message);
    EXPECT_EQ(wxString::Format("%zu more Universes back normal", more), countLine());
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
}

TEST_F(poUniverseTest, TwoArtNetSendersWarnNewestFirstAndRecover)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 1);
    SendArtNet(universe, kNodeB, 2);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_MULTIPLE_SENDERS, universe->GetStatus());
    EXPECT_EQ("WARNING! Multiple Senders: 10.0.0.2 | 10.0.0.1", m_Log.GetEntries().front().m_Message);
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);

    // B falls silent; A goes on.
    for (int second = 0; second < 7; ++second)
    {
        // A fresh frame in each round restores A's 7 seconds before the pass takes one off; B,
        // last heard before the loop, runs out.
        SendArtNet(universe, kNodeA, 1);
        Pass(universe);
    }
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_EQ("Universe back normal", m_Log.GetEntries().front().m_Message);
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
    EXPECT_EQ("10.0.0.1", universe->GetSenderText());
}

TEST_F(poUniverseTest, SacnStatusFollowsPrioritiesAndExpectedSenders)
{
    struct Case
    {
        std::vector<int> priorities; // oldest first
        // The number of senders the universe is told to expect, which the pass compares with the
        // number it has.
        unsigned expected;
        poUniverseStatus status;
        const char* log;
    };
    // Different priorities are no conflict when the count fits: 100 and 50 with two expected is
    // OK. Two at 100 also fit the count but tie, so they warn as multiple senders. Too many and
    // too few senders give the same count warning. The texts list the newest sender first, hence
    // priority 50 before 100.
    const Case kCases[] = {
        {{100, 50}, 2, poUNIVERSE_STATUS_OK, "Detected"},
        {{100, 50},
         1,
         poUNIVERSE_STATUS_SENDER_COUNT,
         "WARNING! sACN Number of Senders does not match: 10.0.0.2, Priority: 50 | 10.0.0.1, Priority: 100"},
        {{100, 100},
         2,
         poUNIVERSE_STATUS_MULTIPLE_SENDERS,
         "WARNING! Multiple Senders: 10.0.0.2, Priority: 100 | 10.0.0.1, Priority: 100"},
        {{100},
         2,
         poUNIVERSE_STATUS_SENDER_COUNT,
         "WARNING! sACN Number of Senders does not match: 10.0.0.1, Priority: 100"},
        {{100}, 1, poUNIVERSE_STATUS_OK, "Detected"},
        {{100, 50, 20}, 3, poUNIVERSE_STATUS_OK, "Detected"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.log);
        // Each case expects exactly one line in the log, so the lines of the case before have to
        // go.
        m_Log.Clear();
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
        universe->SetExpectedSenders(c.expected);
        uint32_t address = kNodeA;
        for (int priority : c.priorities)
            SendSacn(universe, address++, priority, 1);
        Pass(universe);
        EXPECT_EQ(c.status, universe->GetStatus());
        // Stops the test here if the log is empty, because front() below needs an entry.
        ASSERT_EQ(1u, m_Log.GetCount());
        EXPECT_EQ(c.log, m_Log.GetEntries().front().m_Message);
        // Number 7 is used again by the next case, which must not find this universe and its
        // senders still there.
        m_Pool.Remove(universe, true, true, true);
    }
}

TEST_F(poUniverseTest, SacnActiveSenderHasTheHighestPriorityOldestAmongEquals)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    // With no senders there is no active one, and the caller gets null.
    EXPECT_EQ(nullptr, universe->GetActiveSender());
    SendSacn(universe, kNodeA, 50, 11);
    SendSacn(universe, kNodeB, 120, 22);
    SendSacn(universe, kNodeC, 120, 33);
    ASSERT_NE(nullptr, universe->GetActiveSender());
    EXPECT_EQ(kNodeB, universe->GetActiveSender()->m_Address);
    // B and C tie at 120 and B came first, so its 22 wins over C's 33 and over A's lower priority.
    // Channels count from 1 to 512; 0 and 513 read as level 0.
    EXPECT_EQ(22, universe->GetReceivedLevel(1));
    EXPECT_EQ(0, universe->GetReceivedLevel(0));
    EXPECT_EQ(0, universe->GetReceivedLevel(513));
    // The current frame is the last one received, whoever sent it.
    EXPECT_EQ(33, universe->GetDataLevel(1));

    // The caller supplies room for a full frame of 512 levels; index 511 is channel 512.
    uint8_t levels[512];
    EXPECT_TRUE(universe->CopyActiveSenderData(levels));
    EXPECT_EQ(22, levels[511]);
}

TEST_F(poUniverseTest, EachSendersLastFrameOutlivesOtherSendersAndLogRebuilds)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    // Reads channel 1 of the frame kept in the sender's own record, or -1, which no level can be,
    // if the address has no record. The int cast gives both returns the same type, which the
    // lambda's deduced return type requires.
    auto senderLevel = [&](uint32_t address)
    {
        for (const poUniverseSender& sender : universe->GetSenders())
            if (sender.m_Address == address)
                return int(sender.m_Data[0]);
        return -1;
    };
    SendSacn(universe, kNodeA, 100, 11);
    EXPECT_EQ(11, universe->GetReceivedLevel(1));
    EXPECT_EQ(11, senderLevel(kNodeA));
    // A rebuilt log starts silent; the sender's last frame stays.
    universe->SetLogging(true, 10);
    // GetDataLevel reads the current frame out of the log and so falls to 0 when the log is
    // rebuilt. GetReceivedLevel reads the active sender's record, which the rebuild leaves alone.
    EXPECT_EQ(0, universe->GetDataLevel(1));
    EXPECT_EQ(11, universe->GetReceivedLevel(1));

    SendSacn(universe, kNodeA, 100, 12);
    SendSacn(universe, kNodeB, 50, 22);
    // B's frame came last and is the current one, but A has the higher priority, so the received
    // level remains A's 12.
    EXPECT_EQ(22, universe->GetDataLevel(1));
    EXPECT_EQ(12, universe->GetReceivedLevel(1)) << "the higher sender keeps its frame";
    EXPECT_EQ(12, senderLevel(kNodeA));
    EXPECT_EQ(22, senderLevel(kNodeB));

    // Alone again, its frames keep coming through.
    universe->RemoveSender(kNodeB);
    EXPECT_EQ(12, universe->GetReceivedLevel(1));
    SendSacn(universe, kNodeA, 100, 13);
    uint8_t levels[512];
    EXPECT_TRUE(universe->CopyActiveSenderData(levels));
    EXPECT_EQ(13, levels[0]);
    EXPECT_EQ(13, senderLevel(kNodeA));
    // Even with the log freed, the received level is there, since for sACN it does not depend on
    // the log.
    universe->FreeLog();
    EXPECT_EQ(13, universe->GetReceivedLevel(1));
    // A newcomer finds the first sender's frame kept.
    universe->ResetLog();
    // A's frame has to be kept in its record before C's frame becomes the current one; otherwise A
    // would read 33 or an older level here.
    SendSacn(universe, kNodeA, 100, 14);
    SendSacn(universe, kNodeC, 100, 33);
    EXPECT_EQ(14, senderLevel(kNodeA));
    EXPECT_EQ(33, senderLevel(kNodeC));
    EXPECT_EQ(14, universe->GetReceivedLevel(1)) << "the oldest among equal priorities";
}

TEST_F(poUniverseTest, SacnSenderWithoutPriorityYetIsNotActive)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    // An sACN priority arrives with the data, so a record made from the address alone has none and
    // cannot be chosen, even as the sole sender.
    universe->UpdateSender(kNodeA); // a record, no frame yet
    EXPECT_EQ(nullptr, universe->GetActiveSender());
    EXPECT_EQ(0, universe->GetReceivedLevel(1));
}

TEST_F(poUniverseTest, ArtNetActiveSenderIsTheNewest)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 1);
    SendArtNet(universe, kNodeB, 2);
    // A sends again but its record already exists, so it does not become the newest: B remains the
    // active sender. The level is 3 all the same, because for Art-Net it comes from the last frame
    // and not from the active sender's record.
    SendArtNet(universe, kNodeA, 3);
    ASSERT_NE(nullptr, universe->GetActiveSender());
    EXPECT_EQ(kNodeB, universe->GetActiveSender()->m_Address);
    EXPECT_EQ(3, universe->GetReceivedLevel(1)) << "Art-Net reads the current frame";
}

TEST_F(poUniverseTest, FramesAreCountedIntoTheRateAndInfo)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    // A short frame of 24 channels at level 200, to show that the channels beyond it read 0.
    const std::vector<uint8_t> packet = ArtDmx(200, 24, 9);
    universe->UpdateSender(kNodeA);
    for (int frame = 0; frame < 44; ++frame)
        ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, static_cast<uint8_t>(frame));
    EXPECT_EQ(44u, universe->GetFrameCounter());
    // The 44 frames were numbered 0 to 43, and the last number given is kept.
    EXPECT_EQ(43, universe->GetSequence());
    EXPECT_EQ(24, universe->GetChannelCount());
    EXPECT_EQ(200, universe->GetDataLevel(24));
    EXPECT_EQ(0, universe->GetDataLevel(25));
    EXPECT_EQ(0, universe->GetDataLevel(512));
    const std::vector<poUniverseSender> senders = universe->GetSenders();
    ASSERT_EQ(1u, senders.size());
    // The record counts from index 0, so index 23 is channel 24, the last one sent.
    EXPECT_EQ(200, senders[0].m_Data[23]);
    EXPECT_EQ(0, senders[0].m_Data[24]);
    // Art-Net carries no priority, and -1 marks its absence. The timeout is still the full one
    // because no pass has run yet.
    EXPECT_EQ(-1, senders[0].m_Priority);
    EXPECT_EQ(poUniverse::ArtNetTimeout, senders[0].m_Timeout);

    Pass(universe);
    EXPECT_EQ(44, universe->GetFramesPerSecond());
    EXPECT_EQ("24 Channels, 44 Fps", universe->GetInfo());
    // The pass turns the counter into the rate and sets it back to zero, so that the next rate
    // counts just new frames.
    EXPECT_EQ(0u, universe->GetFrameCounter());

    // Half the frames in two seconds.
    for (int frame = 0; frame < 44; ++frame)
        ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
    // Adds a second to the one that Pass accounts for. The rate divides by the time passed on the
    // clock, so 44 frames over 2 seconds give 22; a plain count per pass would give 44.
    poUniverseTimer::AdvanceClock(1000);
    Pass(universe);
    EXPECT_EQ(22, universe->GetFramesPerSecond());
}

TEST_F(poUniverseTest, FramesOutsideOneTo512SlotsCountButAreNotStored)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    // A valid frame comes first, so that there is a level for the two bad lengths, 600 and 0, to
    // leave untouched.
    SendSacn(universe, kNodeA, 100, 50);
    const std::vector<uint8_t> big(600, 99);
    universe->ReceiveSacnData(kNodeA, 90, big.data(), 600, 3);
    universe->ReceiveSacnData(kNodeA, 80, big.data(), 0, 4);
    // The bad frames still count and update the sequence and the priority, since the sender is
    // evidently alive. Their levels go nowhere: channel 1 still reads 50 and the log has one
    // entry. The channel count follows the last frame, which had none.
    EXPECT_EQ(3u, universe->GetFrameCounter());
    EXPECT_EQ(0, universe->GetChannelCount());
    EXPECT_EQ(4, universe->GetSequence());
    EXPECT_EQ(80, universe->GetSenders()[0].m_Priority);
    EXPECT_EQ(50, universe->GetDataLevel(1));
    EXPECT_EQ(1, universe->GetLogCount());
}

TEST_F(poUniverseTest, MalformedArtNetPacketsAreIgnored)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    // 18 header bytes and 100 levels make 118 bytes. The first call is one byte short of a header,
    // the second one short of the last level.
    std::vector<uint8_t> packet = ArtDmx(7, 100);
    ReceiveArtDmx(universe, packet.data(), 17, kNodeA, 0);      // no whole header
    ReceiveArtDmx(universe, packet.data(), 18 + 99, kNodeA, 0); // fewer levels than announced
    ReceiveArtDmx(universe, nullptr, 200, kNodeA, 0);
    // A packet that is refused leaves no trace, neither a sender record nor a counted frame.
    EXPECT_EQ(0u, universe->GetSenderCount());
    EXPECT_EQ(0u, universe->GetFrameCounter());
    // The same packet in full length is accepted, which shows that the lengths and the null
    // pointer were the reason before.
    ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
    EXPECT_EQ(7, universe->GetDataLevel(100));
}

TEST_F(poUniverseTest, BroadcastAndZeroAddressesAreNeverSenders)
{
    wxArrayString targets;
    // The same address as 0x0AFFFFFF below: the first part of the dotted text is the highest byte
    // of the number.
    targets.Add("10.255.255.255");
    SetBroadcastAddresses(targets);
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, 0x0AFFFFFF, 5);
    SendArtNet(universe, 0, 5);
    EXPECT_EQ(0u, universe->GetSenderCount());
    EXPECT_EQ(0, universe->GetDataLevel(1));

    // With a current sender, a broadcast frame leaves it current.
    SendArtNet(universe, kNodeA, 1);
    // The level remains A's 1, so the broadcast frame was neither stored as the current one nor
    // given a record.
    SendArtNet(universe, 0x0AFFFFFF, 5);
    EXPECT_EQ(1, universe->GetDataLevel(1));
    EXPECT_EQ(1u, universe->GetSenderCount());
}

TEST_F(poUniverseTest, ExpiredOrRemovedSenderIsTakenUpAgainByItsNextFrame)
{
    // A receive thread calls UpdateSender only when the sender changes; its
    // frames must not be lost after the universe dropped the record.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    const std::vector<uint8_t> first = ArtDmx(1);
    const std::vector<uint8_t> second = ArtDmx(2);
    universe->UpdateSender(kNodeA);
    ReceiveArtDmx(universe, first.data(), first.size(), kNodeA, 0);
    universe->RemoveSender(kNodeA);
    EXPECT_EQ(0u, universe->GetSenderCount());
    // No UpdateSender comes before this frame; the frame itself has to bring the record back, and
    // its level 2 has to be stored.
    ReceiveArtDmx(universe, second.data(), second.size(), kNodeA, 0);
    EXPECT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(2, universe->GetDataLevel(1));
}

TEST_F(poUniverseTest, RemoveSenderDropsEveryRecordOfTheAddress)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 1);
    SendArtNet(universe, kNodeB, 2);
    universe->RemoveSender(kNodeB);
    ASSERT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(kNodeA, universe->GetSenders()[0].m_Address);
    // Removing an address that has no record changes nothing.
    universe->RemoveSender(kNodeC);
    EXPECT_EQ(1u, universe->GetSenderCount());
}

TEST_F(poUniverseTest, SenderTextNamesNetworkItemsWithANameOtherwiseTheAddress)
{
    std::unique_ptr<luTestObject> named(luTestObject::MakeGeneric("Network Item", "Left Node", "1"));
    std::unique_ptr<luTestObject> unnamed(luTestObject::MakeGeneric("Network Item", "", "2"));
    // Answers for three cases: an item with a name, an item whose name is empty, and no item at
    // all. The unique_ptrs keep ownership, the hook just lends the pointers. The return type is
    // spelled out because the returns differ in type and would not deduce to one.
    poUniverseHooks::s_FindNetworkItem = [&](uint32_t address) -> luObjectWithProperties*
    {
        if (address == kNodeA)
            return named.get();
        if (address == kNodeB)
            return unnamed.get();
        return nullptr;
    };
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    EXPECT_EQ("-", universe->GetSenderText());
    SendArtNet(universe, kNodeA, 1);
    SendArtNet(universe, kNodeB, 1);
    SendArtNet(universe, kNodeC, 1);
    EXPECT_EQ("10.0.0.3 | 10.0.0.2 | 10.0.0.1", universe->GetSenderText()) << "items are found in the pass";
    // The pass looks up the items. A then reads as its item's name, while B with an empty name and
    // C without an item go on showing their addresses.
    Pass(universe);
    EXPECT_EQ("10.0.0.3 | 10.0.0.2 | Left Node", universe->GetSenderText());
    // The property shown to the user has to give the same text as the method.
    EXPECT_EQ(universe->GetSenderText(), universe->GetDisplayString("GenericSender"));
}

TEST_F(poUniverseTest, FindingANetworkItemAnnouncesTheUniverse)
{
    std::unique_ptr<luTestObject> item(luTestObject::MakeGeneric("Network Item", "Node", "1"));
    bool itemExists = false;
    poUniverseHooks::s_FindNetworkItem = [&](uint32_t) -> luObjectWithProperties*
    { return itemExists ? item.get() : nullptr; };
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    luEventRecorder recorder;
    // The recorder counts the update events the universe sends to those who hold a reference to
    // it.
    universe->AddReference(&recorder);

    Pass(universe); // nothing changed: no sender, Info already "-"
    EXPECT_EQ(0u, recorder.Count(luEVT_OBJECT_UPDATED));
    SendArtNet(universe, kNodeA, 1);
    Pass(universe);
    EXPECT_EQ(1u, recorder.Count(luEVT_OBJECT_UPDATED)) << "with senders every pass announces";
    universe->RemoveSender(kNodeA);
    // The last sender is gone, but Info changes from its channel text to a dash, and that change
    // is announced once more. The pass after it finds nothing to change and adds no event.
    Pass(universe);
    EXPECT_EQ(2u, recorder.Count(luEVT_OBJECT_UPDATED)) << "Info back to -";
    Pass(universe);
    EXPECT_EQ(2u, recorder.Count(luEVT_OBJECT_UPDATED));
    // The recorder is a local while the universe lives on in the fixture, so the reference is
    // taken back before the recorder is destroyed.
    universe->RemoveReference(&recorder);
    itemExists = true;
}

TEST_F(poUniverseTest, TicksBelowASecondAccumulate)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 1);
    // 19 ticks of 50 ms make 950 ms, just short of a pass; the 20th fills the second and the
    // status moves.
    for (int tick = 0; tick < 19; ++tick)
        universe->OnTick(50);
    EXPECT_EQ(poUNIVERSE_STATUS_NONE, universe->GetStatus());
    universe->OnTick(50);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
}

// --- Receive log -------------------------------------------------------------

TEST_F(poUniverseTest, LogWithLoggingOffKeepsOnlyTheLastFrame)
{
    // Set before the universe is made, which already has the small log when its capacity is read
    // next.
    g_LogEnable = false;
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    EXPECT_EQ(1, universe->GetLogCapacity());
    SendArtNet(universe, kNodeA, 4);
    SendArtNet(universe, kNodeA, 5);
    // Entries are addressed by their age counted back from a head. Taking the head once makes both
    // lookups refer to the same point in the log.
    const int head = universe->GetLogHead();
    ASSERT_NE(nullptr, universe->GetLogEntry(0, head));
    EXPECT_EQ(5, universe->GetLogEntry(0, head)->m_Data[0]);
    // The capacity is one, so the frame with level 4 has been overwritten and there is no older
    // entry.
    EXPECT_EQ(nullptr, universe->GetLogEntry(1, head));
}

TEST_F(poUniverseTest, LogEntriesAreStampedWithTheUniverseClock)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    const uint32_t start = poUniverseTimer::GetClock();
    SendArtNet(universe, kNodeA, 1);
    poUniverseTimer::AdvanceClock(25);
    SendArtNet(universe, kNodeA, 2);
    poUniverseLogEntry entry;
    // Age 0 is the newest entry, stamped 25 ms after the start, and age 1 is the first frame. Two
    // frames were sent, so age 2 has nothing to copy and returns false.
    ASSERT_TRUE(universe->CopyLogEntry(0, universe->GetLogHead(), &entry));
    EXPECT_EQ(start + 25, entry.m_Time);
    EXPECT_EQ(2, entry.m_Data[0]);
    ASSERT_TRUE(universe->CopyLogEntry(1, universe->GetLogHead(), &entry));
    EXPECT_EQ(start, entry.m_Time);
    EXPECT_FALSE(universe->CopyLogEntry(2, universe->GetLogHead(), &entry));
}

TEST_F(poUniverseTest, ChangingTheLogSettingsRebuildsAnEmptyLog)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    // The capacity is 44 entries per unit of log time: 300 gives 13200, 10 gives 440 and 20 gives
    // 880. It is the limit, not the memory in use; no entries are allocated before a frame
    // arrives.
    EXPECT_EQ(13200, universe->GetLogCapacity());
    EXPECT_EQ(0u, universe->GetLogAllocatedEntries()) << "a silent universe holds no ring";
    SendArtNet(universe, kNodeA, 1);
    EXPECT_EQ(1, universe->GetLogCount());
    universe->SetLogging(true, 10);
    EXPECT_EQ(440, universe->GetLogCapacity());
    // The ring is built anew at the new size and its entries are not carried over, so the current
    // level reads 0 until the next frame.
    EXPECT_EQ(0, universe->GetLogCount());
    EXPECT_EQ(0, universe->GetDataLevel(1));
    universe->SetLogging(false, 10);
    EXPECT_EQ(1, universe->GetLogCapacity());

    // Through the property hook, as the grid does it.
    universe->SetLogging(true, 300);
    // Setting the value and telling the universe are two steps; the hook is what reads the
    // property and rebuilds the log.
    static_cast<luUIntProperty*>(universe->FindProperty("Universe_LoggingMinimum Log Time"))->SetValue(20);
    universe->OnPropertyChanged("Universe_LoggingMinimum Log Time");
    EXPECT_EQ(880, universe->GetLogCapacity());
}

TEST_F(poUniverseTest, AFloodOfSendersIsCappedReportedOnceAndKeepsTheLiveConsole)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 9);
    const size_t capacity = poUniverseSenderTable::kDefaultCapacity;
    SendSacn(universe, kNodeA, 150, 77); // the console
    // 192 strangers, three times the table's 64 places, each with an address of its own and a
    // lower priority than the console. The console sends again after every 16 of them at most, so
    // its record is still in use whenever room has to be made.
    for (uint32_t i = 0; i < 3 * capacity; ++i)
    {
        SendSacn(universe, 0x0B000000 + i, 100, 1);
        if (i % 16 == 0)
            SendSacn(universe, kNodeA, 150, 77); // it keeps sending
    }
    EXPECT_EQ(capacity, universe->GetSenderCount());
    EXPECT_EQ(77, universe->GetReceivedLevel(1));
    const std::vector<poUniverseSender> senders = universe->GetSenders();
    // The list starts with the newest record. That is the last stranger, since the console's later
    // frames refresh its old record and do not move it to the front.
    EXPECT_EQ(0x0B000000 + 3 * capacity - 1, senders.front().m_Address) << "the newest is kept";
    Pass(universe);
    // The second pass is there to show that the report is not repeated.
    Pass(universe);
    size_t reports = 0;
    for (const wxString& text : LogTexts())
        reports += text.StartsWith("More senders than the universe keeps track of (64)") ? 1 : 0;
    EXPECT_EQ(1u, reports);
}

TEST_F(poUniverseTest, SacnSourcesOnOneHostAreToldApartByTheirCid)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 9);
    // The first byte differs and the rest are zero, which is enough to make two sources on one
    // address.
    const uint8_t console[16] = {1};
    const uint8_t backup[16] = {2};
    const std::vector<uint8_t> high(512, 11);
    const std::vector<uint8_t> low(512, 22);
    for (int i = 0; i < 3; ++i)
    {
        universe->ReceiveSacnData(kNodeA, 150, high.data(), 512, 0, console);
        // Sent last in each round and yet not active: priority 150 beats 100, so the level comes
        // from the console.
        universe->ReceiveSacnData(kNodeA, 100, low.data(), 512, 0, backup);
    }
    EXPECT_EQ(2u, universe->GetSenderCount());
    EXPECT_EQ(11, universe->GetReceivedLevel(1));
    // Ends one source by address and CID together. The backup's record on the same address stays,
    // and its kept frame supplies level 22 at once, without a new frame.
    universe->EndSacnSource(kNodeA, console);
    EXPECT_EQ(1u, universe->GetSenderCount());
    EXPECT_EQ(22, universe->GetReceivedLevel(1));
    // Takes the address alone, without a CID, and so removes the backup as well.
    universe->RemoveSender(kNodeA);
    EXPECT_EQ(0u, universe->GetSenderCount());
}

// A second console sending hundreds of universes and, in the same second, a
// stray node on one more universe: the technician must still read who the
// stray sender is, not only that some more universes have two senders.
TEST_F(poUniverseTest, ADistinctConflictAmidManyIsStillNamed)
{
    int64_t now = 1000;
    poScopedCreationClock clock([&now] { return now; });
    const size_t kUniverses = 100;
    std::vector<poUniverse*> universes;
    // The loop runs to kUniverses inclusive, which makes 101: a hundred for the two consoles and
    // one more, at index 100, for the stray.
    for (size_t n = 0; n <= kUniverses; ++n)
        universes.push_back(AddUniverse(poUNIVERSE_TYPE_ARTNET, static_cast<int>(n + 1)));
    for (poUniverse* universe : universes)
    {
        SendArtNet(universe, kNodeA, 1);
        Pass(universe);
    }
    // Closes the window of the first detections and empties the log, so that the warnings below
    // start a window of their own and are counted alone.
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    m_Log.Clear();
    for (size_t n = 0; n <= kUniverses; ++n)
    {
        // The same two consoles, listed newest first in either order, are
        // one cause: only the stray is named past the first five.
        const bool bFirst = n % 2 == 0;
        SendArtNet(universes[n], bFirst ? kNodeB : kNodeA, 1);
        // Index 100 is even, so the last universe hears kNodeB and then kNodeC; the others get
        // kNodeA and kNodeB.
        SendArtNet(universes[n], n == kUniverses ? kNodeC : (bFirst ? kNodeA : kNodeB), 2);
        Pass(universes[n]);
    }
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    bool strayNamed = false;
    // Searches the whole log, because it does not matter where the stray's line stands among the
    // others.
    for (const auto& entry : m_Log.GetEntries())
        strayNamed = strayNamed || entry.m_Message.Contains("10.0.0.3");
    EXPECT_TRUE(strayNamed) << "the stray sender 10.0.0.3 is named nowhere in the log";
    // Seven lines in all. Warnings with the same senders share the five named places, while a
    // different set of senders gets a line beyond them.
    EXPECT_EQ(poBurstLog::kNamedPerWindow + 2, m_Log.GetCount()) << "five, the stray and the count";
}
