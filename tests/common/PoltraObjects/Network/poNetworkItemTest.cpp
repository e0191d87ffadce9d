/*
 * Drives poNetworkItem through its life on a simulated network and checks what a user would see of
 * it: status, name, log lines, list image and menu. Answers go in through RecordSender or a raw
 * Art-Net poll reply, and time passes through ticks, which count the sender records down and move
 * the status. Each status change may write a log line, and the tests read the log with the newest
 * entry at the front. Where many items change at once, a fake creation clock holds the burst log's
 * window still until the test moves it on and calls TickAll. Item pool, log and host networks are
 * shared between items, so a record on one item can change another.
 */
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poBurstLog.h"

#include "tests/support/luEventRecorder.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/poScopedCreationClock.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

// TEST_F takes its first argument both as the fixture class and as the suite name, so this alias
// makes the shared fixture's tests appear under poNetworkItemTest.
typedef poNetworkItemFixture poNetworkItemTest;

// --- Properties -------------------------------------------------------------

TEST_F(poNetworkItemTest, NewItemHasItsPropertiesInOrderWithTheirFlags)
{
    struct Case
    {
        const char* key;
        const char* value;
        unsigned flags;
    };
    // The flags are compared as whole values, so an extra flag fails a row just as a missing one
    // does. The rows must stay in list order, because the loop below checks that each property
    // comes after the one before it.
    const Case kCases[] = {
        {"GenericID", "0", luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN},
        {"GenericName", "New Network Item", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN},
        {"GenericIP Address", "-", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN},
        {"GenericDescription", "Network Item", luPROPERTY_READONLY},
        {"GenericItem Type", "Unknown", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN},
        {"GenericNote", "", luPROPERTY_LIST_COLUMN},
        {"GenericPartner", "", luPROPERTY_READONLY | luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED},
        {"Plan_viewColor", "(150,150,150)", 0},
    };
    poNetworkItem item;
    const luPropertyList& list = item.GetPropertyList();
    // The comparison below is strict and starts from 0, so even GenericID must have an index of at
    // least 1: the test also requires that some other property stands first in the list.
    size_t previous = 0;
    for (const Case& c : kCases)
    {
        luProperty* property = item.FindProperty(c.key);
        ASSERT_NE(nullptr, property) << c.key;
        EXPECT_EQ(c.value, property->GetValueAsString()) << c.key;
        EXPECT_EQ(c.flags, property->GetFlags()) << c.key;
        const size_t index = std::find(list.begin(), list.end(), property) - list.begin();
        EXPECT_GT(index, previous) << c.key << " out of order";
        previous = index;
    }
    EXPECT_NE(nullptr, item.FindProperty("Plan_viewPosition"));
    EXPECT_EQ("NetworkItem", item.GetXmlName());
    EXPECT_EQ(poITEM_STATUS_OFFLINE, item.GetStatus());
    EXPECT_FALSE(item.SpeaksNodeProtocol());
}

// --- Senders and status -------------------------------------------------------

TEST_F(poNetworkItemTest, NewItemIsDetectedThenLostSevenSecondsAfterTheLastAnswer)
{
    poNetworkItem* item = AddItem();
    luEventRecorder recorder;
    item->AddReference(&recorder);
    // The last two arguments are the low and then the high part of the MAC; the test with changing
    // devices shows it, where a third argument of 1000 comes back from GetMacLow. The recorder is
    // already attached here, so the single event expected below covers the recording and the first
    // step together.
    item->RecordSender(kNodeA, "Node A", 1, 2);
    EXPECT_EQ(poITEM_STATUS_OFFLINE, item->GetStatus()) << "recording does not move the status";
    EXPECT_EQ("10.0.0.1", item->GetValueString("GenericIP Address"));
    EXPECT_EQ(kNodeA, item->GetIpAddress());

    Seconds(item);
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
    EXPECT_EQ("Detected", LastLog());
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
    EXPECT_EQ(1u, recorder.Count(luEVT_PROPERTY_CHANGED));
    // The item lives in the fixture's pool and outlasts this test body, while the recorder is a
    // local. It has to be detached before it goes out of scope, or the item would keep a reference
    // to a dead object.
    item->RemoveReference(&recorder);

    // The first step after the answer already took one second off.
    Seconds(item, 5);
    // One step brought the item online and five more have passed, which makes six; the record is
    // still there. The next step is the seventh and takes it away, and the status becomes lost in
    // that same step.
    EXPECT_EQ(1u, item->GetSenderCount());
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
    Seconds(item);
    EXPECT_EQ(0u, item->GetSenderCount());
    EXPECT_EQ(poITEM_STATUS_LOST, item->GetStatus());
    EXPECT_EQ("Lost", LastLog());
    EXPECT_TRUE(m_Log.GetEntries().front().m_Alert);
    EXPECT_EQ("Item", item->GetName()) << "the last record going leaves the name";

    item->RecordSender(kNodeA, "Node A", 1, 2);
    Seconds(item);
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
    EXPECT_EQ("Back", LastLog());
}

// A switch's items are seen at once; a switch that stops takes them with
// it, and brings them back when it starts again: each time the log names
// the first few and counts the rest in one line, so that what it held
// before stays.
TEST_F(poNetworkItemTest, ItemsDetectedLostOrBackAtOnceLeaveAFewLinesAndACount)
{
    // The clock reads this variable by reference, so it must be declared before the clock and
    // outlive it. While it stands still, every transition falls into one burst window, however
    // long the loops really take.
    int64_t now = 1000;
    poScopedCreationClock clock([&now] { return now; });
    const size_t kItems = 1024;
    std::vector<poNetworkItem*> items;
    for (size_t n = 0; n < kItems; ++n)
    {
        items.push_back(AddItem(wxString::Format("Item %zu", n)));
        // Each item gets its own address, counted up from kNodeA, and its own low MAC part. With a
        // shared address the items would be flagged as double IPs and would not come online.
        items.back()->RecordSender(kNodeA + static_cast<uint32_t>(n), "Node", static_cast<int>(n), 2);
        Seconds(items.back());
    }
    ASSERT_EQ(poITEM_STATUS_ONLINE, items.back()->GetStatus());
    // Seen for the first time, all at once: the same.
    EXPECT_EQ(poBurstLog::kNamedPerWindow, m_Log.GetCount());
    // The held-back lines are summed up only when the window has run out and TickAll is called.
    // Before that the log holds just the named lines; afterwards one more line counts the rest,
    // 1024 minus kNamedPerWindow.
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
    EXPECT_EQ(wxString::Format("%zu more Network Items detected", kItems - poBurstLog::kNamedPerWindow),
              m_Log.GetEntries().front().m_Message);
    m_Log.Clear();
    // One second of the seven was already used when the items were detected, so six steps would
    // lose them. The seventh step finds them lost already and must add nothing to the log.
    for (poNetworkItem* item : items)
        Seconds(item, 7);
    ASSERT_EQ(poITEM_STATUS_LOST, items.back()->GetStatus());
    EXPECT_EQ(poBurstLog::kNamedPerWindow, m_Log.GetCount());
    // The back of the list is the oldest entry, so this is the line of the first item lost,
    // written out by name. The count line appears at the front later.
    EXPECT_EQ("Lost", m_Log.GetEntries().back().m_Message);
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
    EXPECT_EQ(wxString::Format("Lost %zu more Network Items", kItems - poBurstLog::kNamedPerWindow),
              m_Log.GetEntries().front().m_Message);
    // Nothing more is said at later ticks.
    now += 60000;
    poBurstLog::TickAll();
    EXPECT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());

    // The switch starts again and brings them all back: the same again.
    m_Log.Clear();
    for (size_t n = 0; n < kItems; ++n)
    {
        items[n]->RecordSender(kNodeA + static_cast<uint32_t>(n), "Node", static_cast<int>(n), 2);
        Seconds(items[n]);
    }
    ASSERT_EQ(poITEM_STATUS_ONLINE, items.back()->GetStatus());
    EXPECT_EQ(poBurstLog::kNamedPerWindow, m_Log.GetCount());
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
    EXPECT_EQ(wxString::Format("%zu more Network Items back", kItems - poBurstLog::kNamedPerWindow),
              m_Log.GetEntries().front().m_Message);
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
}

TEST_F(poNetworkItemTest, TransitionsFollowTheStatusAndReachability)
{
    struct Case
    {
        int status;
        uint32_t address;
        const char* log;
    };
    // Reachability changes only the wording: the status becomes online in every row. The status
    // before decides between the two words, so an item that was only loaded or offline is
    // detected, while one that was lost or had several senders is back.
    const Case kCases[] = {
        {poITEM_STATUS_OFFLINE, kNodeA, "Detected"},
        {poITEM_STATUS_OFFLINE, kFar, "Detected, but unreachable"},
        {poITEM_STATUS_LOADED, kNodeA, "Detected"},
        {poITEM_STATUS_LOST, kNodeA, "Back"},
        {poITEM_STATUS_LOST, kFar, "Back, but unreachable"},
        {poITEM_STATUS_MULTIPLE_SENDERS, kNodeA, "Back"},
    };
    for (const Case& c : kCases)
    {
        poNetworkItem item;
        // The starting status is set directly and UpdateStatus is called without a tick, so each
        // row tests one transition by itself, with no countdown involved.
        item.SetStatus(c.status);
        item.RecordSender(c.address, "n", 0, 0);
        item.UpdateStatus();
        EXPECT_EQ(poITEM_STATUS_ONLINE, item.GetStatus()) << c.log;
        EXPECT_EQ(c.log, LastLog());
    }
}

TEST_F(poNetworkItemTest, ATickStepRunsOnlyOnceASecondHasGathered)
{
    poNetworkItem* item = AddItem();
    item->RecordSender(kNodeA, "a", 0, 0);
    for (int i = 0; i < 3; ++i)
        item->OnTick(300);
    // Three ticks make 900 ms, which is short of a second, so no step has run. The fourth makes
    // 1200 ms and runs exactly one.
    EXPECT_EQ(poITEM_STATUS_OFFLINE, item->GetStatus());
    item->OnTick(300);
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
    // The 200 ms above the second are dropped: three more ticks are not enough.
    for (int i = 0; i < 3; ++i)
        item->OnTick(300);
    // If the 200 ms were carried over, three more ticks would reach 1100 ms and run a second step,
    // and the timeout would stand at kSenderTimeout - 2.
    EXPECT_EQ(poNetworkItem::kSenderTimeout - 1, item->GetFirstSender()->m_Timeout);
}

TEST_F(poNetworkItemTest, TwoDevicesWithOneIdAreDoubleIds)
{
    poNetworkItem* item = AddItem();
    item->RecordSender(kNodeA, "Node A", 0, 1);
    item->RecordSender(kNodeB, "Node B", 0, 2);
    // Recording an answer does not rename the item, as the first status test shows, where it is
    // still called Item after Node A answered. The joined name is built by this call, in the order
    // the senders were recorded.
    item->UpdateNameFromSenders();
    EXPECT_EQ("Node A | Node B", item->GetName());
    Seconds(item);
    EXPECT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, item->GetStatus());
    // The line names the addresses: several such warnings read apart.
    EXPECT_EQ("Warning! Double ID's detected on the network! (10.0.0.1, 10.0.0.2)", LastLog());
    // The warning is not repeated while the status holds.
    const size_t count = m_Log.GetCount();
    Seconds(item);
    EXPECT_EQ(count, m_Log.GetCount());
}

TEST_F(poNetworkItemTest, TwoMacsOnOneAddressAreDoubleIps)
{
    poNetworkItem* item = AddItem();
    item->RecordSender(kNodeA, "Node A", 0, 1);
    item->RecordSender(kNodeA, "Node A", 0, 2);
    // Address and name are the same, so the MAC alone makes the second record. As both records
    // share one address, the warning speaks of double IPs instead of double IDs and lists that
    // address once.
    EXPECT_EQ(2u, item->GetSenderCount());
    Seconds(item);
    EXPECT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, item->GetStatus());
    EXPECT_EQ("Warning! Double IP addresses detected on the network! (10.0.0.1)", LastLog());
}

TEST_F(poNetworkItemTest, AnAddressUsedByAnotherItemFlagsBothRecords)
{
    poNetworkItem* first = AddItem("first");
    poNetworkItem* second = AddItem("second");
    first->RecordSender(kNodeA, "a", 0, 1);
    first->RecordSender(kNodeA, "a", 0, 1);
    EXPECT_FALSE(first->GetFirstSender()->m_DuplicateIp) << "a device answering twice is no duplicate";
    second->RecordSender(kNodeA, "b", 0, 2);
    // The first item got no new answer here: recording on the second item reached over and flagged
    // the record the first one already held. Both items therefore warn at their next step,
    // whichever is ticked first.
    EXPECT_TRUE(first->GetFirstSender()->m_DuplicateIp);
    EXPECT_TRUE(second->GetFirstSender()->m_DuplicateIp);
    Seconds(first);
    Seconds(second);
    EXPECT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, first->GetStatus());
    EXPECT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, second->GetStatus());
    EXPECT_EQ("Warning! Double IP addresses detected on the network! (10.0.0.1)", LastLog());
}

// Hundreds of switches answering from one address (a faulty peer): a few
// warnings by name and one count, so that the log keeps what it held.
TEST_F(poNetworkItemTest, DoubleIpsOnManyItemsAtOnceLeaveAFewLinesAndACount)
{
    int64_t now = 1000;
    poScopedCreationClock clock([&now] { return now; });
    const size_t kItems = 300;
    std::vector<poNetworkItem*> items;
    for (size_t n = 0; n < kItems; ++n)
    {
        items.push_back(AddItem(wxString::Format("Switch %zu", n)));
        // All switches record the same address with a different MAC before any of them is ticked.
        // Ticked right after its own answer, the first one would have no conflict yet and would
        // log a detection instead.
        items.back()->RecordSender(kNodeA, "Switch", static_cast<uint32_t>(n + 1), 0);
    }
    // Amid them, a second conflict on another address is still named.
    poNetworkItem* other = AddItem("Other");
    other->RecordSender(kNodeB, "Other", 1, 0);
    AddItem("Other twin")->RecordSender(kNodeB, "Other", 2, 0);
    // The other item is placed at index 150, when the named lines for kNodeA are used up. Its twin
    // is not ticked: it is there only to create the conflict on kNodeB, so it adds no log line.
    items.insert(items.begin() + kItems / 2, other);
    for (poNetworkItem* item : items)
        Seconds(item);
    ASSERT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, items.back()->GetStatus());
    ASSERT_EQ(poITEM_STATUS_MULTIPLE_SENDERS, other->GetStatus());
    // The limit on named lines is kept apart for each conflicting address. kNodeA uses up its
    // share and kNodeB still gets its own line, which stays at the front because the 150 switches
    // ticked after it are only counted.
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 1, m_Log.GetCount());
    EXPECT_EQ("Other", m_Log.GetEntries().front().m_SenderName);
    EXPECT_EQ("Warning! Double IP addresses detected on the network! (10.0.0.2)", LastLog());
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    ASSERT_EQ(poBurstLog::kNamedPerWindow + 2, m_Log.GetCount());
    // The count starts from the 300 switches and leaves out the item on kNodeB, which was named
    // and had nothing held back.
    EXPECT_EQ(wxString::Format("Warning! Double IP addresses detected on %zu more Network Items",
                               kItems - poBurstLog::kNamedPerWindow),
              m_Log.GetEntries().front().m_Message);
    EXPECT_FALSE(m_Log.GetEntries().front().m_Alert);
    // The count line has a sender in the export: the kind it counts.
    EXPECT_EQ("Network Items", m_Log.GetEntries().front().m_SenderName);
}

// --- Addresses ----------------------------------------------------------------

TEST(poNetworkItemAddress, TextToAddressTakesEachPartsLeadingDigits)
{
    struct Case
    {
        const char* text;
        uint32_t address;
    };
    // Each part shifts the result up by eight bits and adds its own low byte. So 1.2 gives 0x0102,
    // 300 is 0x12C and keeps only 0x2C, and with five parts the first is pushed out at the top. A
    // part without leading digits, such as x, counts as 0, and 7a counts as 7.
    const Case kCases[] = {
        {"192.168.1.20", 0xC0A80114}, {"-", 0}, {"1.2", 0x00000102},       {"10.0.0.300", 0x0A00002C},
        {" 10.x.7a.1", 0x0A000701},   {"", 0},  {"1.2.3.4.5", 0x02030405},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.address, poNetworkItem::StringToIp(c.text)) << c.text;
    EXPECT_EQ("192.168.1.20", poNetworkItem::IpToString(0xC0A80114));
    EXPECT_EQ("0.0.0.0", poNetworkItem::IpToString(0));
    EXPECT_EQ("255.255.255.255", poNetworkItem::IpToString(0xFFFFFFFF));
    EXPECT_EQ("2.0.10.100", poNetworkItem::IpToString(0x02000A64));
    EXPECT_EQ("10.99.100.9", poNetworkItem::IpToString(0x0A636409));
    // Every octet written back reads as itself.
    for (uint32_t octet = 0; octet < 256; ++octet)
    {
        // Every octet value passes through every position. The third octet runs the other way and
        // can't equal the rest, since 255 - n = n has no whole solution, so a mix-up between it
        // and a neighbour would show.
        const uint32_t address = (octet << 24) | (octet << 16) | ((255 - octet) << 8) | octet;
        EXPECT_EQ(address, poNetworkItem::StringToIp(poNetworkItem::IpToString(address))) << octet;
    }
}

TEST_F(poNetworkItemTest, AnAddressIsReachableOnAHostNetwork)
{
    struct Case
    {
        uint32_t address;
        std::vector<uint32_t> hosts;
        std::vector<uint32_t> masks;
        bool reachable;
    };
    // Hosts and masks are paired by index, and one matching pair is enough. A mask of 0 would
    // match every address, so it must count as no network, and a host without a mask counts for
    // nothing. Address 0, an item that has no address yet, is reachable even with no networks at
    // all.
    const Case kCases[] = {
        {kFar, {0xC0A80105}, {0xFFFFFF00}, true},
        {kFar, {0xC0A80105}, {0}, false},
        {kFar, {kHost}, {kMask}, false},
        {kFar, {kHost, 0xC0A80105}, {kMask, 0xFFFF0000}, true},
        {kFar, {}, {}, false},
        {kFar, {kHost}, {}, false},
        {0, {}, {}, true},
    };
    for (const Case& c : kCases)
    {
        poNetworkItem::SetHostNetworks(c.hosts, c.masks);
        EXPECT_EQ(c.reachable, poNetworkItem::IsIpReachable(c.address));
    }
}

TEST_F(poNetworkItemTest, LookupsByAddressAndMac)
{
    poNetworkItem* withMac = AddItem("with");
    withMac->RecordSender(kNodeA, "a", 5, 6);
    poNetworkItem* noMac = AddItem("without");
    noMac->RecordSender(kNodeB, "b", 0, 0);

    // The two lookups are lenient on opposite sides. FindByIp ignores the MAC when the caller
    // passes 0, 0, whereas FindByIpAndMac ignores it when the item found has none.
    EXPECT_EQ(withMac, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(withMac, poNetworkItem::FindByIp(kNodeA, 5, 6));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 5, 7));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kFar, 0, 0));
    EXPECT_EQ(withMac, poNetworkItem::FindByIpAndMac(kNodeA, 5, 6));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIpAndMac(kNodeA, 5, 7));
    EXPECT_EQ(noMac, poNetworkItem::FindByIpAndMac(kNodeB, 9, 9)) << "an item without MAC takes any";

    luObjectWithPropertiesPool collected;
    poNetworkItem::CollectNetworkItems(m_Pool.GetList(), &collected);
    EXPECT_EQ(2u, collected.GetCount());
}

// --- Art-Net discovery ----------------------------------------------------------

TEST_F(poNetworkItemTest, PollRepliesMakeOneItemPerDevice)
{
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x01, 0x02, 0x03};
    const std::vector<uint8_t> reply =
        luSimArtNetSender::BuildPollReply(kNodeA, "Gateway", "Long", 0x1234, mac);
    // 207 bytes is the shortest reply that is accepted; the test on short replies shows that 206
    // are refused.
    const luExactBytes bytes(std::vector<uint8_t>(reply.begin(), reply.begin() + 207));

    poNetworkItem* item = poNetworkItem::HandleArtPollReply(kNodeA, bytes.Data(), bytes.Size());
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(m_Pool.Contains(item));
    EXPECT_EQ("Gateway", item->GetName());
    // The six MAC bytes are split with the highest first: the first two, 00 50, form the high
    // part, and the other four, C2 01 02 03, form the low part.
    EXPECT_EQ(0x0050u, item->GetMacHigh());
    EXPECT_EQ(0xC2010203u, item->GetMacLow());
    // The same reply again must find the existing item and refresh its record, so neither the pool
    // nor the sender list grows.
    EXPECT_EQ(item, poNetworkItem::HandleArtPollReply(kNodeA, bytes.Data(), bytes.Size()));
    EXPECT_EQ(1u, m_Pool.GetCount());
    EXPECT_EQ(1u, item->GetSenderCount());
    Seconds(item);
    EXPECT_EQ("Detected", LastLog());
}

// A device that sends a new short name, or a new MAC, with every answer
// (faster than records time out) keeps a bounded number of records: the
// ones answered longest ago make room, and the name the item shows stays
// as short. The same device answering again adds nothing.
TEST_F(poNetworkItemTest, ADeviceThatChangesWithEveryAnswerKeepsBoundedRecords)
{
    const uint8_t mac[6] = {0x00, 0x50, 0xC2, 0x01, 0x02, 0x03};
    poNetworkItem* item = nullptr;
    for (int i = 0; i < 1000; ++i)
    {
        const wxString name = wxString::Format("Name %d", i);
        const std::vector<uint8_t> reply =
            luSimArtNetSender::BuildPollReply(kNodeA, name.utf8_str().data(), "Long", 0x1234, mac);
        item = poNetworkItem::HandleArtPollReply(kNodeA, reply.data(), reply.size());
        ASSERT_NE(nullptr, item);
    }
    EXPECT_EQ(1u, m_Pool.GetCount());
    EXPECT_EQ(poNetworkItem::kMostSenders, item->GetSenderCount());
    // Names 984 to 999 are 16 records, so this expects kMostSenders to be 16 and the names to be
    // joined from the oldest to the newest. Changing that constant means changing the number here,
    // and 985 and 986 below.
    EXPECT_TRUE(item->GetName().StartsWith("Name 984 | ")) << item->GetName();
    EXPECT_TRUE(item->GetName().EndsWith(" | Name 999")) << item->GetName();

    poNetworkItem* family = AddItem("family");
    for (uint32_t i = 1; i <= 1000; ++i)
        family->RecordSender(kNodeB, "node", i, 0);
    EXPECT_EQ(poNetworkItem::kMostSenders, family->GetSenderCount());
    EXPECT_EQ(1000u, family->GetMacLow()) << "the newest answer's identity";
    // Of the records kept, the one answered longest ago makes room: not
    // the first in the list when that one answered since.
    Seconds(family);
    // The list now holds MACs 985 to 1000, all one second old. This answer refreshes 985 where it
    // stands, so 986 is the oldest when 2000 needs room. Dropping simply the front of the list
    // would remove 985 instead.
    family->RecordSender(kNodeB, "node", 985, 0);
    family->RecordSender(kNodeB, "node", 2000, 0);
    std::vector<uint32_t> macs;
    for (const poNetworkItemSender* sender : family->GetSenders())
        macs.push_back(sender->m_MacLow);
    ASSERT_EQ(poNetworkItem::kMostSenders, macs.size());
    EXPECT_EQ(985u, macs.front());
    EXPECT_EQ(std::find(macs.begin(), macs.end(), 986u), macs.end()) << "the oldest answer went";
    EXPECT_EQ(2000u, macs.back());
}

TEST_F(poNetworkItemTest, ShortOrUnterminatedPollRepliesAreSafe)
{
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> reply = luSimArtNetSender::BuildPollReply(kNodeA, "x", "y", 0, mac);
    reply.resize(207);
    const luExactBytes cut(std::vector<uint8_t>(reply.begin(), reply.begin() + 206));
    EXPECT_EQ(nullptr, poNetworkItem::HandleArtPollReply(kNodeA, cut.Data(), cut.Size()));
    // The size given is long enough, so it is the null pointer itself that must be refused before
    // any byte is read.
    EXPECT_EQ(nullptr, poNetworkItem::HandleArtPollReply(kNodeA, nullptr, 300));
    EXPECT_EQ(0u, m_Pool.GetCount());

    // A short name that fills its field without a zero byte ends there.
    for (size_t i = 26; i < 26 + 18; ++i)
        reply[i] = 'N';
    const luExactBytes full(reply);
    poNetworkItem* item = poNetworkItem::HandleArtPollReply(kNodeA, full.Data(), full.Size());
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(wxString('N', 18), item->GetName());
}

// --- Lists and menu ---------------------------------------------------------------

TEST_F(poNetworkItemTest, ListRowShowsTheStatusImage)
{
    struct Case
    {
        int status;
        uint32_t address;
        int image;
    };
    // An online item has two images, 1 when its address is reachable and 4 when it is not. Loaded
    // and offline items share image 0.
    const Case kCases[] = {
        {poITEM_STATUS_LOADED, kNodeA, 0}, {poITEM_STATUS_OFFLINE, kNodeA, 0},
        {poITEM_STATUS_LOST, kNodeA, 3},   {poITEM_STATUS_ONLINE, kNodeA, 1},
        {poITEM_STATUS_ONLINE, kFar, 4},   {poITEM_STATUS_MULTIPLE_SENDERS, kNodeA, 2},
    };
    for (const Case& c : kCases)
    {
        poNetworkItem item;
        item.SetIpAddress(c.address);
        item.SetStatus(c.status);
        wxListItem row;
        item.GetListItem("GenericID", &row);
        EXPECT_EQ(c.image, row.GetImage());
        EXPECT_EQ("", row.GetText()) << "a hidden ID shows nothing";
    }
    wxImageList images(16, 16);
    poNetworkItem::FillStatusImageList(&images);
    // The rows above use the indexes 0 to 4, so the list must hold five images. Their order in
    // FillStatusImageList has to match the numbers GetListItem gives out.
    EXPECT_EQ(5, images.GetImageCount());
}

TEST_F(poNetworkItemTest, RemoveLostTakesOnlyLostItemsOutOfThePool)
{
    poNetworkItem* lost = AddItem("lost");
    poNetworkItem* online = AddItem("online");
    poNetworkItem* offline = AddItem("offline");
    lost->SetStatus(poITEM_STATUS_LOST);
    online->SetStatus(poITEM_STATUS_ONLINE);
    wxMenu menu;
    offline->AppendContextMenu(&menu);
    ASSERT_NE(nullptr, menu.FindItem(poID_REMOVE_LOST_NETWORK_ITEMS));
    wxCommandEvent command(wxEVT_MENU, poID_REMOVE_LOST_NETWORK_ITEMS);
    // The command is sent to the offline item yet works on the whole pool, so it doesn't matter
    // which item's menu was opened. Afterwards lost points to a deleted item and may serve only as
    // a value to look up.
    offline->OnContextMenuCommand(command, nullptr);
    EXPECT_FALSE(m_Pool.Contains(lost)); // and deleted: LeakSanitizer watches
    EXPECT_TRUE(m_Pool.Contains(online));
    EXPECT_TRUE(m_Pool.Contains(offline));
}

TEST_F(poNetworkItemTest, ANodeNameInTheFormOfNoCharacterReadsOneCharacterPerByte)
{
    // UTF-8's form for a surrogate half or for a character past U+10FFFF
    // is no UTF-8; the name keeps every byte, as other names that are not
    // UTF-8 do, and no text holds a character that cannot be written back.
    struct Case
    {
        std::string field;
        const wchar_t* name;
    };
    // The first field would decode to U+D800, a surrogate, and the second to U+129A67, past the
    // last character, so both are read byte by byte: seven bytes give seven characters. The third
    // is proper UTF-8, and its bytes C3 BC become the single character U+00FC.
    const Case cases[] = {
        {"Node\xED\xA0\x80", L"Node\u00ed\u00a0\u0080"},
        {"\xF4\xA9\xA9\xA7", L"\u00f4\u00a9\u00a9\u00a7"},
        {"Gr\xC3\xBCn", L"Gr\u00fcn"},
    };
    for (const Case& c : cases)
    {
        const wxString name =
            poNetworkItem::ReadArtNetName(reinterpret_cast<const uint8_t*>(c.field.data()), c.field.size());
        EXPECT_EQ(wxString(c.name), name) << c.field;
    }
}
