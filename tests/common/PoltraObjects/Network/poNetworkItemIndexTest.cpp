#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/PoltraObjects/Network/Models/poVRKNode1.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <wx/propgrid/props.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<poNetworkItem*> Items;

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

    poNetworkItemIndex& Index() { return *poNetworkItemIndex::Of(&m_Pool); }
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
    EXPECT_EQ((Items{withMac, noMac, otherMac}), Index().AtAddress(kNodeA));
    EXPECT_EQ(4u, Index().GetCount()) << "the universes are no network items";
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

// An item that takes a key later is listed at its place in the show, not
// after the items that had the key before: "the first item of the show"
// stays the one a walk of the pool would find.
TEST_F(poNetworkItemIndexTest, AnItemThatTakesAKeyLaterKeepsItsPlaceInShowOrder)
{
    poNetworkItem* a = AddItem("a");
    poNetworkItem* b = AddItem("b");
    poNetworkItem* c = AddItem("c");
    c->SetIpAddress(kNodeA);
    c->SetId(12);
    a->SetIpAddress(kNodeA);
    a->SetId(12);
    b->SetIpAddress(kNodeA);
    EXPECT_EQ((Items{a, b, c}), Index().AtAddress(kNodeA));
    EXPECT_EQ((Items{a, c}), Index().WithId(12));
    EXPECT_EQ(a, poNetworkItem::FindByIp(kNodeA, 0, 0));

    // Added anew, an item moves to the end of the show.
    m_Pool.Add(a, true);
    EXPECT_EQ((Items{b, c, a}), Index().AtAddress(kNodeA));
    EXPECT_EQ((Items{c, a}), Index().WithId(12));
    EXPECT_EQ(b, Index().Earlier(a, b));
    EXPECT_EQ(c, Index().Earlier(nullptr, c));
}

// The ID is changed by the program, by the property grid, by an undo and
// by a file's value: each time the index files the item under its new ID.
TEST_F(poNetworkItemIndexTest, EveryWayAnIdChangesIsFollowed)
{
    poNetworkItem* item = AddItem("node");
    item->SetId(5);
    EXPECT_EQ(Items{item}, Index().WithId(5));

    void* before = item->GetIdProperty().CloneValue();
    wxUIntProperty row("ID", "GenericID", 6);
    item->GetIdProperty().SetValueFromGrid(&row, nullptr);
    EXPECT_EQ(6u, item->GetId());
    EXPECT_TRUE(Index().WithId(5).empty());
    EXPECT_EQ(Items{item}, Index().WithId(6));

    item->GetIdProperty().RestoreValue(before);
    item->GetIdProperty().FreeValue(before);
    EXPECT_EQ(Items{item}, Index().WithId(5)) << "undone";
    EXPECT_TRUE(Index().WithId(6).empty());

    item->GetIdProperty().SetVariant(wxVariant("7"));
    EXPECT_EQ(Items{item}, Index().WithId(7)) << "read from a file";
    EXPECT_TRUE(Index().WithId(5).empty());
}

// The address of a node is typed in the grid, undone, redone and read from
// a file: each time the node is found under the address its text shows,
// and that is the address it is configured at. A text that is no whole
// address yet leaves the node where it was.
TEST_F(poNetworkItemIndexTest, EveryWayAnAddressChangesIsFollowed)
{
    poVRKNode1* node = AddItem<poVRKNode1>("node");
    node->SetIpAddress(kNodeA);
    luStringProperty& text = node->GetIpAddressProperty();
    luUndoController undo;
    // As the grid applies an edit: the value before goes to the undo
    // history, then the typed text is taken and the owner told.
    const auto type = [&](const wxString& typed)
    {
        undo.BeginStep();
        undo.AddChange(&text, text.CloneValue());
        wxStringProperty row("IP Address", text.GetName(), typed);
        text.SetValueFromGrid(&row, nullptr);
        node->OnPropertyChanged(text.GetName());
    };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* shown;
        uint32_t address;
    };
    const Step kSteps[] = {
        {"typed", [&] { type("10.0.0.2"); }, "10.0.0.2", kNodeB},
        {"undone", [&] { undo.Undo(); }, "10.0.0.1", kNodeA},
        {"redone", [&] { undo.Redo(); }, "10.0.0.2", kNodeB},
        {"undone again", [&] { undo.Undo(); }, "10.0.0.1", kNodeA},
        {"typed in part", [&] { type("192.168.1"); }, "192.168.1", kNodeA},
        {"typed whole", [&] { type("192.168.1.20"); }, "192.168.1.20", kFar},
        {"undone to the part", [&] { undo.Undo(); }, "192.168.1", kNodeA},
        {"undone to the start", [&] { undo.Undo(); }, "10.0.0.1", kNodeA},
        {"redone to the part", [&] { undo.Redo(); }, "192.168.1", kNodeA},
        {"read from a file", [&] { text.SetVariant(wxVariant("10.0.0.2")); }, "10.0.0.2", kNodeB},
    };
    for (const Step& step : kSteps)
    {
        step.act();
        EXPECT_EQ(step.shown, text.GetValue()) << step.what;
        EXPECT_EQ(step.address, node->GetIpAddress()) << step.what;
        for (uint32_t address : {kNodeA, kNodeB, kFar})
        {
            EXPECT_EQ(address == step.address ? node : nullptr, poNetworkItem::FindByIp(address, 0, 0))
                << step.what << ": " << poNetworkItem::IpToString(address);
        }
    }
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
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 0, 0)) << "within the update too";
    delete gone;
    m_Pool.EndUpdate();

    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(nullptr, poNetworkItem::FindByIpAndMac(kNodeA, 5, 6));
    EXPECT_EQ(kept, poNetworkItem::FindByIp(kNodeB, 0, 0));
    EXPECT_EQ(1u, Index().GetCount());
}

// A show file's reader adds its items without notices inside one bulk
// update; an answer that arrives meanwhile finds them.
TEST_F(poNetworkItemIndexTest, ItemsAddedWithoutNoticeAreFoundAtOnceAndAClearedPoolHasNone)
{
    ASSERT_EQ(0u, Index().GetCount());
    m_Pool.BeginUpdate();
    poNetworkItem* loaded = new poNetworkItem;
    loaded->SetIpAddress(kNodeA);
    loaded->SetId(3);
    m_Pool.Add(loaded, false);
    EXPECT_EQ(loaded, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_EQ(Items{loaded}, Index().WithId(3));
    m_Pool.EndUpdate();

    m_Pool.Clear(false, true, false);
    EXPECT_EQ(nullptr, poNetworkItem::FindByIp(kNodeA, 0, 0));
    EXPECT_TRUE(Index().WithId(3).empty());
    EXPECT_EQ(0u, Index().GetKeyCount());
}

// The duplicate test marks the first record of the address in the show,
// and forgets a record that timed out.
TEST_F(poNetworkItemIndexTest, TheFirstSenderOfAnAddressInShowOrderIsMarked)
{
    poNetworkItem* first = AddItem("first");
    poNetworkItem* second = AddItem("second");
    second->RecordSender(kNodeA, "b", 1, 1);
    first->RecordSender(kNodeB, "a", 2, 2);
    Seconds(second, 3);
    first->RecordSender(kNodeA, "a2", 3, 3);
    EXPECT_TRUE(second->GetFirstSender()->m_DuplicateIp) << "the only earlier record of the address";
    EXPECT_EQ(first, Index().FirstWithSender(kNodeA));

    // The second's record times out first; the first's records are then
    // the only ones of the address.
    Seconds(second, poNetworkItem::kSenderTimeout);
    EXPECT_EQ(0u, second->GetSenderCount());
    EXPECT_EQ(first, Index().FirstWithSender(kNodeA));
    Seconds(first, poNetworkItem::kSenderTimeout);
    EXPECT_EQ(nullptr, Index().FirstWithSender(kNodeA));
    EXPECT_FALSE(poNetworkItem::MarkDuplicateSenderIp(kNodeA));
}

TEST_F(poNetworkItemIndexTest, AnotherPoolOrNoPoolHasItsOwnItems)
{
    poNetworkItem* item = AddItem("item");
    item->SetIpAddress(kNodeA);
    EXPECT_EQ(Items{item}, Index().AtAddress(kNodeA));
    luPool other;
    EXPECT_EQ(0u, poNetworkItemIndex::Of(&other)->GetCount());
    EXPECT_EQ(nullptr, poNetworkItemIndex::Of(nullptr));
    EXPECT_EQ(Items{item}, Index().AtAddress(kNodeA));
}

// Tests make and destroy pools all the time; a new pool (perhaps at the
// address of one that went) starts with an index of its own, and an item
// that outlives its pool changes its keys without reaching a gone index.
TEST_F(poNetworkItemIndexTest, AnIndexGoesWithItsPool)
{
    std::unique_ptr<poNetworkItem> survivor(new poNetworkItem);
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<luPool> pool(new luPool);
        poNetworkItem* item = new poNetworkItem;
        item->SetIpAddress(kNodeA);
        pool->Add(item, false);
        pool->Add(survivor.get(), false);
        ASSERT_EQ(2u, poNetworkItemIndex::Of(pool.get())->GetCount()) << round;
        EXPECT_EQ(item, poNetworkItemIndex::Of(pool.get())->AtAddress(kNodeA).front());
        pool->TakeOut(survivor.get());
        pool->Clear(false, true, false);
        pool->Add(survivor.get(), false);
        pool.reset();
        survivor->SetIpAddress(kNodeB + static_cast<uint32_t>(round));
        survivor->SetId(static_cast<uint32_t>(round) + 1);
    }
}

// Keys that come and go (a device that sends a new address, MAC or ID
// every time) leave nothing behind.
TEST_F(poNetworkItemIndexTest, KeysThatComeAndGoLeaveNothingBehind)
{
    poNetworkItem* item = AddItem("wandering");
    const size_t keys = Index().GetKeyCount();
    for (uint32_t i = 1; i <= 2000; ++i)
    {
        item->RecordSender(kNodeA + i, "w", i, 0);
        item->SetId(i);
    }
    Seconds(item, poNetworkItem::kSenderTimeout);
    EXPECT_EQ(0u, item->GetSenderCount());
    EXPECT_EQ(keys, Index().GetKeyCount());
}
