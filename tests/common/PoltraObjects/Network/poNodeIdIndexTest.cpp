#include "common/PoltraObjects/Network/poNodeIdIndex.h"

#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct NodeIdIndex : poUniverseFixture
{
    NodeIdIndex() { poNodeIdIndex::Invalidate(); }
    ~NodeIdIndex() override
    {
        ClearPool();
        poNodeIdIndex::Invalidate();
    }

    poVRKNode8* AddNode(uint32_t id)
    {
        poVRKNode8* node = new poVRKNode8;
        node->GetIdProperty().SetValue(id);
        m_Pool.Add(node, true);
        return node;
    }

    // The nodes among the items with the ID, as a level patched to a node
    // port takes them.
    static std::vector<poVRKNode*> Find(int id)
    {
        std::vector<poVRKNode*> nodes;
        for (poNetworkItem* item : poNodeIdIndex::FindNodes(id))
        {
            if (item->SpeaksNodeProtocol())
                nodes.push_back(dynamic_cast<poVRKNode*>(item));
        }
        return nodes;
    }
};

using Nodes = std::vector<poVRKNode*>;

// Parameters of one fixture ask for the same ID one after the other; what
// the second ask returns must be as true as what a fresh lookup returns,
// whatever happened to the nodes between the two.
TEST_F(NodeIdIndex, RepeatedAskNeverReturnsANodeThatLostTheId)
{
    poVRKNode8* first = AddNode(3);
    poVRKNode8* second = AddNode(3);
    EXPECT_EQ((Nodes{first, second}), Find(3));
    EXPECT_EQ((Nodes{first, second}), Find(3));

    // Renumbered away, without the index being told: gone at once.
    second->GetIdProperty().SetValue(5);
    EXPECT_EQ((Nodes{first}), Find(3));
    EXPECT_EQ((Nodes{second}), Find(5));
    first->GetIdProperty().SetValue(6);
    EXPECT_EQ(Nodes{}, Find(3));
    EXPECT_EQ(Nodes{}, Find(3));
}

TEST_F(NodeIdIndex, RepeatedAskFollowsTheListAndTheTick)
{
    poVRKNode8* three = AddNode(3);
    poVRKNode8* four = AddNode(4);
    EXPECT_EQ((Nodes{three}), Find(3));
    EXPECT_EQ((Nodes{four}), Find(4));
    EXPECT_EQ((Nodes{three}), Find(3));

    // A node added with the ID is found on the next ask.
    poVRKNode8* added = AddNode(3);
    EXPECT_EQ((Nodes{three, added}), Find(3));

    // A node removed (and deleted) is never returned again.
    m_Pool.Remove(three, true, true, true);
    EXPECT_EQ((Nodes{added}), Find(3));

    // A node renumbered to the ID is found once the index is refreshed, as
    // the main timer does every tick (in list order).
    four->GetIdProperty().SetValue(3);
    poNodeIdIndex::Invalidate();
    EXPECT_EQ((Nodes{four, added}), Find(3));
    EXPECT_EQ((Nodes{four, added}), Find(3));
    EXPECT_EQ(Nodes{}, Find(4));
}

// A node renumbered (from the grid, undone, read from the node) is found by
// its new ID at the very next level, with nothing rebuilt at each tick.
TEST_F(NodeIdIndex, ARenumberedNodeIsFoundByItsNewIdAtOnce)
{
    poVRKNode8* three = AddNode(3);
    poVRKNode8* four = AddNode(4);
    poNetworkItem* plain = new poNetworkItem;
    plain->SetId(3);
    m_Pool.Add(plain, true);
    EXPECT_EQ((Nodes{three}), Find(3)) << "only the maker's nodes";
    EXPECT_EQ((Nodes{four}), Find(4));

    four->GetIdProperty().SetValue(3);
    EXPECT_EQ((Nodes{three, four}), Find(3));
    EXPECT_EQ(Nodes{}, Find(4));
    three->GetIdProperty().SetValue(4);
    EXPECT_EQ((Nodes{four}), Find(3));
    EXPECT_EQ((Nodes{three}), Find(4));
    EXPECT_EQ(Nodes{}, Find(-3));
}
} // namespace
