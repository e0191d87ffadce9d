#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "common/PoltraObjects/Network/Models/poVRKNode1.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <utility>
#include <vector>

namespace
{
struct poNetworkItemIndexTest : poNetworkItemFixture
{
    // Universes between the items, as in a show, so that the lookups have
    // other objects to pass over.
    void AddUniverse(uint32_t id)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(id);
        universe->SetUniverseType(poUNIVERSE_TYPE_ARTNET);
        m_Pool.Add(universe, true);
    }
};
} // namespace

TEST_F(poNetworkItemIndexTest, TheFirstItemInShowOrderIsFoundWhenItemsShareAnAddress)
{
    AddUniverse(1);
    poNetworkItem* withMac = AddItem("with MAC");
    withMac->RecordSender(kNodeA, "a", 5, 6);
    AddUniverse(2);
    // A model whose wx class info names another class than the one it
    // derives from: found all the same.
    poNetworkItem* noMac = AddItem<poVRKNode1>("no MAC");
    noMac->RecordSender(kNodeA, "b", 0, 0);
    poNetworkItem* otherMac = AddItem("other MAC");
    otherMac->RecordSender(kNodeA, "c", 7, 8);
    poNetworkItem* elsewhere = AddItem("elsewhere");
    elsewhere->RecordSender(kNodeB, "d", 7, 8);

    struct Case
    {
        bool withMacRule; // FindByIpAndMac, else FindByIp
        uint32_t address;
        uint32_t macLow;
        uint32_t macHigh;
        poNetworkItem* expected;
    };
    const Case kCases[] = {
        {true, kNodeA, 5, 6, withMac},
        // The item without a MAC takes any and comes before the one with it.
        {true, kNodeA, 7, 8, noMac},
        {true, kNodeA, 0, 0, withMac},
        {true, kNodeA, 9, 9, noMac},
        {true, kNodeB, 7, 8, elsewhere},
        {true, kNodeB, 7, 9, nullptr},
        {true, kFar, 0, 0, nullptr},
        {false, kNodeA, 0, 0, withMac},
        {false, kNodeA, 7, 8, otherMac},
        {false, kNodeA, 9, 9, nullptr},
        {false, kNodeB, 0, 0, elsewhere},
        {false, kFar, 0, 0, nullptr},
    };
    for (const Case& c : kCases)
    {
        poNetworkItem* found = c.withMacRule ? poNetworkItem::FindByIpAndMac(c.address, c.macLow, c.macHigh)
                                             : poNetworkItem::FindByIp(c.address, c.macLow, c.macHigh);
        EXPECT_EQ(c.expected, found) << (c.withMacRule ? "by MAC " : "by IP ") << std::hex << c.address << " "
                                     << c.macLow << ":" << c.macHigh;
    }
}

TEST_F(poNetworkItemIndexTest, LookupsFollowAddressMacAndPoolChangesAtOnce)
{
    poNetworkItem* first = AddItem("first");
    first->RecordSender(kNodeA, "a", 5, 6);
    poNetworkItem* second = AddItem("second");
    second->RecordSender(kNodeA, "b", 7, 8);
    EXPECT_EQ(first, poNetworkItem::FindByIp(kNodeA, 0, 0));

    // A new MAC: the old one finds nothing of the first item.
    first->RecordSender(kNodeA, "a", 7, 8);
    EXPECT_EQ(first, poNetworkItem::FindByIpAndMac(kNodeA, 7, 8));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIpAndMac(kNodeA, 5, 6));

    // A new address.
    first->SetIpAddress(kNodeB);
    EXPECT_EQ(second, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(first, poNetworkItem::FindByIp(kNodeB, 0, 0));

    // Taken out of the show, then a new item of that address.
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeB, 0, 0));
    poNetworkItem* third = AddItem("third");
    third->SetIpAddress(kNodeB);
    EXPECT_EQ(third, poNetworkItem::FindByIp(kNodeB, 0, 0));
    EXPECT_EQ(third, poNetworkItem::FindByIpAndMac(kNodeB, 1, 2));
}

TEST_F(poNetworkItemIndexTest, ItemsDeletedInABulkUpdateAreNotFoundAfterIt)
{
    poNetworkItem* gone = AddItem("gone");
    gone->RecordSender(kNodeA, "a", 5, 6);
    poNetworkItem* kept = AddItem("kept");
    kept->RecordSender(kNodeB, "b", 0, 0);
    ASSERT_EQ(gone, poNetworkItem::FindByIp(kNodeA, 0, 0));

    // As the show's clearing does it: taken out without notices.
    m_Pool.BeginUpdate();
    m_Pool.TakeOutIf([gone](luObjectWithProperties* object) { return object == gone; });
    delete gone;
    m_Pool.EndUpdate();

    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIpAndMac(kNodeA, 5, 6));
    EXPECT_EQ(kept, poNetworkItem::FindByIp(kNodeB, 0, 0));
    EXPECT_EQ(std::vector<poNetworkItem*>{kept}, poNetworkItemIndex::ItemsOf(&m_Pool));
}

TEST_F(poNetworkItemIndexTest, AnotherPoolOrNoPoolHasItsOwnItems)
{
    poNetworkItem* item = AddItem("item");
    EXPECT_EQ(std::vector<poNetworkItem*>{item}, poNetworkItemIndex::ItemsOf(&m_Pool));
    luPool other;
    EXPECT_TRUE(poNetworkItemIndex::ItemsOf(&other).empty());
    EXPECT_TRUE(poNetworkItemIndex::ItemsOf(nullptr).empty());
    EXPECT_EQ(std::vector<poNetworkItem*>{item}, poNetworkItemIndex::ItemsOf(&m_Pool));
}
