/*
 * Checks which addresses poTakeOverSnapshot::Build gives for a network item list as its items
 * change. The test adds nodes through AddNode and, after each change, compares Published() with
 * the addresses it expects. Nothing is kept between builds, so each expectation rests on the state
 * the steps before it left in the list.
 */
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"

#include "common/PoltraObjects/Network/Models/poVRKNode4.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <vector>

namespace
{
struct poTakeOverSnapshotTest : poNetworkItemFixture
{
    template <typename T> T* AddNode(const wxString& name, uint32_t address, int status)
    {
        T* node = AddItem<T>(name);
        node->SetIpAddress(address);
        node->SetStatus(status);
        return node;
    }

    // The addresses of the published nodes, in order.
    static std::vector<uint32_t> Addresses(const std::vector<poTakeOverFeed::Node>& nodes)
    {
        std::vector<uint32_t> addresses;
        for (const poTakeOverFeed::Node& node : nodes)
            addresses.push_back(node.m_Address);
        return addresses;
    }

    // From the list and from its items walked one by one: the same.
    std::vector<uint32_t> Published()
    {
        // Both forms of Build run on every call, so each expectation in the test covers both. A
        // mismatch is reported but does not stop the test, and the list's result is returned.
        const std::vector<uint32_t> fromList = Addresses(poTakeOverSnapshot::Build(m_NetworkItemList));
        EXPECT_EQ(Addresses(poTakeOverSnapshot::Build(m_NetworkItemList.GetList())), fromList);
        return fromList;
    }
};
} // namespace

TEST_F(poTakeOverSnapshotTest, TheListPublishesItsOnlineMakerNodesAndFollowsItsChanges)
{
    // Has an address but must stay out of every result below.
    AddItem("Other maker's device")->SetIpAddress(kFar);
    poVRKNode* first = AddNode<poVRKNode4>("first", kNodeA, poITEM_STATUS_ONLINE);
    AddNode<poVRKNode4>("offline", 0x0A000009, poITEM_STATUS_OFFLINE);
    EXPECT_EQ(std::vector<uint32_t>{kNodeA}, Published());

    // Status and address are read at each build.
    first->SetStatus(poITEM_STATUS_LOST);
    EXPECT_TRUE(Published().empty());
    first->SetStatus(poITEM_STATUS_ONLINE);
    // kHost must replace kNodeA, not join it.
    first->SetIpAddress(kHost);
    EXPECT_EQ(std::vector<uint32_t>{kHost}, Published());

    poVRKNode* second = AddNode<poVRKNode4>("second", kNodeB, poITEM_STATUS_ONLINE);
    // Order counts: first was added before second. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ((std::vector<uint32_t>{kHost, kNodeB}), Published());

    // Taken out and deleted: not reached again.
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ(std::vector<uint32_t>{kNodeB}, Published());
    m_Pool.Remove(second, true, true, true);
    EXPECT_TRUE(Published().empty());
}
