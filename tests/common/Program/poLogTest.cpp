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
    log.AddEntry("", universe.get(), true);
    EXPECT_EQ(0u, log.GetCount());
}
