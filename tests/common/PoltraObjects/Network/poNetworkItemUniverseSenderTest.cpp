// A universe names its senders after the show's network items with their
// address, looked up as the main frame installs it (poNetworkItem::FindByIp).
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <functional>

namespace
{
// Feeds Art-Net packets from fixed addresses into a universe and checks its sender text while the
// items in the pool change. The constructor points the universe's lookup hook at
// poNetworkItem::FindByIp through a counter, so a test can check both the name shown and how often
// it was asked for. One test walks a table of show changes with a packet and a pass before and
// after each; the other adds up lookups over passes with and without a change.
struct poNetworkItemUniverseSenderTest : poUniverseFixture
{
    poNetworkItemUniverseSenderTest()
    {
        poUniverseHooks::s_FindNetworkItem = [this](uint32_t address) -> luObjectWithProperties*
        {
            ++m_Lookups;
            return poNetworkItem::FindByIp(address, 0, 0);
        };
    }

    // Name and address are set before the pool gets the item, so it is complete when the lookup
    // can first find it.
    template <typename T = poNetworkItem> T* AddItem(const wxString& name, uint32_t address)
    {
        T* item = new T;
        item->SetName(name);
        item->SetIpAddress(address);
        m_Pool.Add(item, true);
        return item;
    }

    // Counts each call of the hook, including those that find no item. TEST_F builds a new fixture
    // for each test, so it starts at 0.
    int m_Lookups = 0;
};
} // namespace

TEST_F(poNetworkItemUniverseSenderTest, SenderIsNamedAsSoonAsAnItemWithItsAddressExists)
{
    typedef poNetworkItemUniverseSenderTest Fixture;
    struct Case
    {
        const char* what;
        // The show before the sender is first heard.
        std::function<void(Fixture&)> before;
        // What changes after the first pass.
        std::function<void(Fixture&)> change;
        const char* textBefore;
        const char* textAfter;
    };
    const Case kCases[] = {
        {"an item is added", [](Fixture&) {},
         [](Fixture& f) { f.AddItem("Left Node", kNodeA); }, "10.0.0.1", "Left Node"},
        {"an item takes the sender's address", [](Fixture& f) { f.AddItem("Left Node", kNodeB); },
         [](Fixture&)
         {
             // The lambdas capture nothing, so the item is fetched again by the address it had in
             // the step before.
             poNetworkItem* item = poNetworkItem::FindByIp(kNodeB, 0, 0);
             item->SetIpAddress(kNodeA);
         },
         "10.0.0.1", "Left Node"},
        {"a node's address text is edited", [](Fixture& f) { f.AddItem<poVRKNode>("Stage Node", kNodeB); },
         [](Fixture&)
         {
             poNetworkItem* node = poNetworkItem::FindByIp(kNodeB, 0, 0);
             // Setting the text is only half of an edit; the change has to be reported too. The
             // next case sets a text without reporting it, and its sender stays a bare address
             // until the refresh.
             node->GetIpAddressProperty().SetValue("10.0.0.1");
             node->OnPropertyChanged(node->GetIpAddressProperty().GetName());
         },
         "10.0.0.1", "Stage Node"},
        {"addresses are read from their texts after loading",
         [](Fixture& f)
         {
             poNetworkItem* item = f.AddItem("Loaded Node", 0);
             item->GetIpAddressProperty().SetValue("10.0.0.1");
         },
         [](Fixture&) { poNetworkItem::RefreshNetworkItemAddresses(); }, "10.0.0.1", "Loaded Node"},
        {"the naming item is removed", [](Fixture& f) { f.AddItem("Left Node", kNodeA); },
         [](Fixture& f) { f.m_Pool.Remove(poNetworkItem::FindByIp(kNodeA, 0, 0), true, true, true); },
         "Left Node", "10.0.0.1"},
        {"the naming item is removed, another has the address too",
         [](Fixture& f)
         {
             // Both items match. The one added first gives the name, and once it is gone the other
             // takes over.
             f.AddItem("Left Node", kNodeA);
             f.AddItem("Spare Node", kNodeA);
         },
         [](Fixture& f) { f.m_Pool.Remove(poNetworkItem::FindByIp(kNodeA, 0, 0), true, true, true); },
         "Left Node", "Spare Node"},
        {"an item of another address is added", [](Fixture&) {},
         [](Fixture& f) { f.AddItem("Right Node", kNodeB); }, "10.0.0.1", "10.0.0.1"},
    };
    for (const Case& c : kCases)
    {
        // Removes the items and the universe of the previous case; a leftover item with kNodeA
        // would name the sender here too.
        m_Pool.Clear(true, true, false);
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
        c.before(*this);
        SendArtNet(universe, kNodeA, 1);
        Pass(universe);
        EXPECT_EQ(c.textBefore, universe->GetSenderText()) << c.what;
        c.change(*this);
        // A removed item takes its sender records along; the device goes
        // on sending.
        SendArtNet(universe, kNodeA, 1);
        Pass(universe);
        EXPECT_EQ(c.textAfter, universe->GetSenderText()) << c.what;
    }
}

TEST_F(poNetworkItemUniverseSenderTest, SenderThatIsNoItemIsLookedUpAgainOnlyAfterTheShowChanged)
{
    // The expected total grows with each step: 2 for two new senders, 4 after a universe is added,
    // 6 after an item is added, 7 after one record is replaced.
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    SendArtNet(universe, kNodeA, 1);
    SendArtNet(universe, kNodeB, 1);
    Pass(universe);
    EXPECT_EQ(2, m_Lookups);
    for (int second = 0; second < 5; ++second)
    {
        SendArtNet(universe, kNodeA, 1);
        SendArtNet(universe, kNodeB, 1);
        Pass(universe);
    }
    EXPECT_EQ(2, m_Lookups) << "nothing in the show changed";

    // Universes coming and going count as changes too: the lookup cannot
    // tell what kind of object came.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 2);
    Pass(universe);
    EXPECT_EQ(4, m_Lookups);

    AddItem("Left Node", kNodeA);
    Pass(universe);
    // Both senders were still unnamed when the item came, so both are asked about again: 4 + 2 =
    // 6. Only kNodeA finds a name.
    EXPECT_EQ(6, m_Lookups);
    EXPECT_EQ("10.0.0.2 | Left Node", universe->GetSenderText());
    Pass(universe);
    EXPECT_EQ(6, m_Lookups) << "a named sender is not looked up again, the other not while nothing changed";

    // A sender whose record is taken over by a new one is looked up anew.
    universe->RemoveSender(kNodeB);
    SendArtNet(universe, kNodeB, 1);
    Pass(universe);
    // Only the new record asks, 6 + 1 = 7; the named sender beside it costs no lookup.
    EXPECT_EQ(7, m_Lookups);
}
