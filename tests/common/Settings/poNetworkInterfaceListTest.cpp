/*
 * Checks how a list of network adapters becomes the choices of a user and the addresses to send
 * to. Most tests hand made-up adapters to Read and then ask the list for labels, broadcast targets
 * or networks; one asks the host for its real adapters. A selection is a number counted from 1 in
 * list order, with 0 for all interfaces, so what a number means depends on the last Read. Loopback
 * is treated apart: it takes part only while it is the chosen interface.
 */
#include "common/Settings/poNetworkInterfaceList.h"

#include "Platform/luIpv4Address.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Builds an adapter from readable text so that a case fits on one line; the description is what
// the list later shows and looks up as the interface's name.
poNetworkAdapter Adapter(const char* name, const char* address, const char* mask)
{
    poNetworkAdapter adapter;
    adapter.m_Description = name;
    luIpv4Address::FromText(address, &adapter.m_Address);
    luIpv4Address::FromText(mask, &adapter.m_Mask);
    return adapter;
}

// Copied into a vector so that one comparison covers the content, the count and the order.
std::vector<wxString> Texts(const wxArrayString& list)
{
    return std::vector<wxString>(list.begin(), list.end());
}
} // namespace

TEST(NetworkInterfaceList, ListsTheAdaptersWithTheirBroadcastAddressesAndLabels)
{
    poNetworkInterfaceList list;
    EXPECT_TRUE(list.Read({Adapter("eth0", "192.168.1.20", "255.255.255.0")}));
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ("eth0 (IP: 192.168.1.20, Broadcast Addr.: 192.168.1.255)", list.GetLabels()[0]);
    EXPECT_EQ(std::vector<wxString>({"Use all network interfaces", list.GetLabels()[0]}),
              Texts(list.GetChoices()));
    EXPECT_EQ(std::vector<wxString>({"192.168.1.255", "2.255.255.255", "255.255.255.255"}),
              Texts(list.BuildTargets(0)));
    EXPECT_EQ(std::vector<wxString>({"192.168.1.255"}), Texts(list.BuildTargets(1)));
    EXPECT_EQ(0xC0A801FFu, list.GetBroadcastNumbers()[0]);
    EXPECT_EQ(0xC0A80114u, list.GetAddresses()[0]);
    EXPECT_EQ(0xFFFFFF00u, list.GetMasks()[0]);
}

TEST(NetworkInterfaceList, TargetsOfEachChoice)
{
    struct Case
    {
        const char* what;
        std::vector<poNetworkAdapter> adapters;
        int selection;
        std::vector<wxString> targets;
    };
    const Case kCases[] = {
        {"no adapter at all", {}, 0, {"2.255.255.255", "255.255.255.255"}},
        {"two adapters in one subnet give one target",
         {Adapter("a", "10.0.0.1", "255.0.0.0"), Adapter("b", "10.0.0.2", "255.0.0.0")},
         0,
         {"10.255.255.255", "2.255.255.255", "255.255.255.255"}},
        {"an adapter without an address broadcasts everywhere, listed once",
         {Adapter("x", "0.0.0.0", "0.0.0.0")},
         0,
         {"255.255.255.255", "2.255.255.255"}},
        {"a 2.x network is listed once",
         {Adapter("x", "2.0.0.9", "255.0.0.0")},
         0,
         {"2.255.255.255", "255.255.255.255"}},
        {"a chosen interface that disappeared",
         {Adapter("a", "10.0.0.1", "255.0.0.0")},
         2,
         {"2.255.255.255", "255.255.255.255"}},
        {"loopback is chosen alone", {Adapter("lo", "127.0.0.1", "255.0.0.0")}, 1, {"127.255.255.255"}},
        {"loopback is no target of all interfaces",
         {Adapter("lo", "127.0.0.1", "255.0.0.0"), Adapter("eth0", "172.16.5.5", "255.255.0.0")},
         0,
         {"172.16.255.255", "2.255.255.255", "255.255.255.255"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        poNetworkInterfaceList list;
        list.Read(c.adapters);
        EXPECT_EQ(c.targets, Texts(list.BuildTargets(c.selection)));
    }
}

TEST(NetworkInterfaceList, SkipsMulticastAndReservedAddressesAndLooksAtTenAdapters)
{
    // These two stand at the front so that they use up places among the ten looked at: eth0 to
    // eth7 fill the other eight, and eth8 and eth9 are never reached.
    std::vector<poNetworkAdapter> adapters = {Adapter("mc", "224.0.0.5", "255.255.255.0"),
                                              Adapter("res", "240.1.2.3", "255.0.0.0")};
    for (int i = 0; i < 10; ++i)
        adapters.push_back(Adapter(wxString::Format("eth%d", i).c_str(),
                                   wxString::Format("10.%d.0.1", i).c_str(), "255.255.0.0"));
    poNetworkInterfaceList list;
    list.Read(adapters);
    // Twelve reported: the first ten are looked at, two of them skipped.
    ASSERT_EQ(8u, list.GetCount());
    EXPECT_EQ("eth0", list.GetNames()[0]);
    EXPECT_EQ("eth7", list.GetNames()[7]);
}

// Read returns whether the networks differ from those of the Read before it, so the order of these
// calls matters: each expectation rests on the list the previous line left.
TEST(NetworkInterfaceList, ChangesAreAddressesMasksAndBroadcastsNotNames)
{
    poNetworkInterfaceList list;
    EXPECT_TRUE(list.Read({Adapter("eth0", "10.0.0.1", "255.0.0.0")}));
    EXPECT_FALSE(list.Read({Adapter("eth0", "10.0.0.1", "255.0.0.0")}));
    EXPECT_FALSE(list.Read({Adapter("renamed", "10.0.0.1", "255.0.0.0")}));
    EXPECT_TRUE(list.Read({Adapter("renamed", "10.0.0.2", "255.0.0.0")}));
    EXPECT_TRUE(list.Read({Adapter("renamed", "10.0.0.2", "255.255.0.0")}));
    EXPECT_FALSE(list.Read({Adapter("renamed", "10.0.0.2", "255.255.0.0")}));
    // Losing the last adapter is a change; finding none again is not.
    EXPECT_TRUE(list.Read({}));
    EXPECT_FALSE(list.Read({}));
}

TEST(NetworkInterfaceList, StoredNamesSelectTheirInterface)
{
    poNetworkInterfaceList list;
    list.Read({Adapter("eth0", "10.0.0.1", "255.0.0.0"), Adapter("eth1", "192.168.0.1", "255.255.255.0")});
    struct Case
    {
        const char* name;
        int selection;
    };
    // The result is the list position plus one, so eth1 at index 1 gives 2. Names must match in
    // case, and an unknown one falls back to 0, all interfaces.
    const Case kCases[] = {{"All", 0}, {"eth0", 1}, {"eth1", 2}, {"ETH1", 0}, {"gone", 0}, {"", 0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.selection, list.FindSelection(c.name));
    }
    wxString name;
    EXPECT_TRUE(list.GetNameOfSelection(0, &name));
    EXPECT_EQ("All", name);
    EXPECT_TRUE(list.GetNameOfSelection(2, &name));
    EXPECT_EQ("eth1", name);
    // Two interfaces make 2 the last valid selection, so 3 has no name to give.
    EXPECT_FALSE(list.GetNameOfSelection(3, &name));
}

// Loopback is a network of the reachability test only while it is the
// chosen interface: then the nodes simulated on this machine are read.
TEST(NetworkInterfaceList, ReachableNetworksHoldLoopbackOnlyWhenItIsChosen)
{
    poNetworkInterfaceList list;
    list.Read({Adapter("lo", "127.0.0.1", "255.0.0.0"), Adapter("eth0", "10.1.2.3", "255.255.0.0")});
    struct Case
    {
        int selection;
        std::vector<uint32_t> addresses;
        std::vector<uint32_t> masks;
    };
    // Addresses and masks are parallel lists: the entries at one index belong together. Choosing
    // loopback adds it to the other network instead of replacing it.
    const Case kCases[] = {
        {0, {0x0A010203u}, {0xFFFF0000u}},                           // all interfaces
        {1, {0x7F000001u, 0x0A010203u}, {0xFF000000u, 0xFFFF0000u}}, // loopback chosen
        {2, {0x0A010203u}, {0xFFFF0000u}},                           // eth0 chosen
        {3, {0x0A010203u}, {0xFFFF0000u}},                           // past the list
    };
    for (const Case& c : kCases)
    {
        std::vector<uint32_t> addresses;
        std::vector<uint32_t> masks;
        list.GetReachableNetworks(c.selection, &addresses, &masks);
        EXPECT_EQ(c.addresses, addresses) << c.selection;
        EXPECT_EQ(c.masks, masks) << c.selection;
    }
}

TEST(NetworkInterfaceList, TheHostListsItsLoopbackInterfaceOnce)
{
    // Reads the machine the test runs on, so it needs a loopback interface named "lo", as on
    // Linux, among the first ten adapters.
    const std::vector<poNetworkAdapter> adapters = poNetworkInterfaceList::GetNetworkAdapters(10);
    ASSERT_LE(adapters.size(), 10u);
    int loopbacks = 0;
    for (const poNetworkAdapter& adapter : adapters)
        loopbacks += adapter.m_Description == "lo" ? 1 : 0;
    EXPECT_EQ(1, loopbacks);
    EXPECT_TRUE(poNetworkInterfaceList::GetNetworkAdapters(0).empty());
}

TEST(NetworkInterfaceList, TheUpdaterQueriesEveryInterfaceAndLoopbackOnlyWhenChosen)
{
    poNetworkInterfaceList list;
    list.Read({Adapter("eth0", "192.168.1.20", "255.255.255.0"), Adapter("lo", "127.0.0.1", "255.0.0.0"),
               Adapter("eth1", "10.1.2.3", "255.255.0.0")});
    const std::vector<uint32_t> both = {0xC0A801FF, 0x0A01FFFF};
    EXPECT_EQ(both, list.GetInterfaceBroadcasts(0));
    EXPECT_EQ(both, list.GetInterfaceBroadcasts(1));
    // Loopback is second in the list, so selection 2 chooses it, and its broadcast appears at that
    // place between the other two.
    EXPECT_EQ(std::vector<uint32_t>({0xC0A801FF, 0x7FFFFFFF, 0x0A01FFFF}), list.GetInterfaceBroadcasts(2));
}
