/*
 * Checks how a log turns an event and its sender into an entry: the text, the alert flag, and the
 * sender's name and type as shown to the user. Each test builds its own log and generic test
 * objects, adds entries, then reads them back newest first, so front() is the latest and back()
 * the oldest still held. The later tests cover which type a sender is shown with and the limits on
 * entry count and message length.
 */
#include "common/Program/poLog.h"

#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <memory>

TEST(poLogTest, EntriesGoToTheTopWithSenderNameTypeAndTime)
{
    poLog log;
    std::unique_ptr<luTestObject> universe(luTestObject::MakeGeneric("Universe", "Stage", "1"));
    log.AddEntry("Detected", universe.get(), false);
    log.AddEntry("Lost", universe.get(), true);
    // Asserted rather than expected, so the test stops here instead of calling front() on a log
    // without entries.
    ASSERT_EQ(2u, log.GetCount());
    const poLog::Entry& newest = log.GetEntries().front();
    EXPECT_EQ("Lost", newest.m_Message);
    EXPECT_TRUE(newest.m_Alert);
    EXPECT_EQ("Stage", newest.m_SenderName);
    EXPECT_EQ("Universe", newest.m_SenderType);
    EXPECT_FALSE(newest.m_Time.empty());
    EXPECT_EQ("Detected", log.GetEntries().back().m_Message);
}

TEST(poLogTest, NetworkItemsShowTheirItemTypeUnlessUnknown)
{
    struct Case
    {
        const char* itemType;
        const char* shown;
    };
    // A missing or "Unknown" item type falls back to the object's own description, "Network Item".
    const Case kCases[] = {
        {"Art-Net Node", "Art-Net Node"}, {"Unknown", "Network Item"}, {"", "Network Item"}};
    for (const Case& c : kCases)
    {
        poLog log;
        std::unique_ptr<luTestObject> item(luTestObject::MakeGeneric("Network Item", "Node 1", "1"));
        item->AddText("Item Type", c.itemType);
        log.AddEntry("Detected", item.get(), false);
        EXPECT_EQ(c.shown, log.GetEntries().front().m_SenderType);
    }
    // A null sender is accepted: the entry is still added, with an empty sender name.
    poLog log;
    log.AddEntry("no sender", nullptr, false);
    EXPECT_TRUE(log.GetEntries().front().m_SenderName.empty());
}

TEST(poLogTest, OnlyANetworkItemShowsItsModelAndAnEmptyMessageIsDropped)
{
    struct Case
    {
        const char* description;
        const char* itemType;
        const char* shown;
    };
    // The first two senders carry an item type as well, yet keep their description; only "Network
    // Item" gives way to it.
    const Case kCases[] = {
        {"RDM Device", "Dimmer 12", "RDM Device"},
        {"Universe", "Art-Net Node", "Universe"},
        {"Network Item", "VRK Poltra node 4", "VRK Poltra node 4"},
    };
    for (const Case& c : kCases)
    {
        std::unique_ptr<luTestObject> sender(luTestObject::MakeGeneric(c.description, "Rack", "1"));
        sender->AddText("Item Type", c.itemType);
        EXPECT_EQ(c.shown, poLog::TypeOf(*sender)) << c.description;
    }
    poLog log;
    std::unique_ptr<luTestObject> universe(luTestObject::MakeGeneric("Universe", "Stage", "1"));
    // The alert flag does not save an empty message from being dropped.
    log.AddEntry("", universe.get(), true);
    EXPECT_EQ(0u, log.GetCount());
}

TEST(poLogTest, KeepsTheNewestEntriesAndCutsALongMessageInItsEntry)
{
    poLog log;
    std::unique_ptr<luTestObject> fixture(luTestObject::MakeGeneric("Fixture", "Spot 1", "12"));
    // Five more than fit, numbered from 0: entries 0 to 4 fall out, leaving "Entry 5" as the
    // oldest.
    for (size_t i = 0; i < poLog::kMaxEntries + 5; ++i)
        log.AddEntry(wxString::Format("Entry %zu", i), fixture.get(), false);
    ASSERT_EQ(poLog::kMaxEntries, log.GetCount());
    EXPECT_EQ(wxString::Format("Entry %zu", poLog::kMaxEntries + 4), log.GetEntries().front().m_Message);
    EXPECT_EQ("Entry 5", log.GetEntries().back().m_Message);

    // A note of 12,000 characters written from a phone: the entry keeps
    // its beginning, marked as cut.
    const wxString note(wxUniChar(0x00E9), 12000);
    log.AddEntry("Webserver Changed Note: " + note, fixture.get(), false);
    const wxString& kept = log.GetEntries().front().m_Message;
    // The closing dots count towards the limit, so the cut text is never longer than
    // kMaxMessageLength.
    EXPECT_EQ(poLog::kMaxMessageLength, kept.length());
    EXPECT_TRUE(kept.StartsWith("Webserver Changed Note: " + wxString(wxUniChar(0x00E9), 10)));
    EXPECT_TRUE(kept.EndsWith("..."));
    // A message of exactly the longest length is kept as it is.
    const wxString longest(wxUniChar('x'), poLog::kMaxMessageLength);
    log.AddEntry(longest, fixture.get(), false);
    EXPECT_EQ(longest, log.GetEntries().front().m_Message);
    // The log was already full, so the two long messages each displaced an older entry.
    EXPECT_EQ(poLog::kMaxEntries, log.GetCount());
}
