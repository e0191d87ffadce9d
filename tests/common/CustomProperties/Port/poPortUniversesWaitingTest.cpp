#include "common/CustomProperties/Port/poPortUniversesWaiting.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poCreationBound.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Nodes whose replies named universes while the show was full, and the
// room the user makes afterwards.
namespace
{
struct PortUniversesWaiting : poNetworkItemFixture
{
    PortUniversesWaiting()
    {
        poReceivedUniverses::Bound().Reset();
        poReceivedUniverses::Bound().SetLimit(3);
        for (int number = 1; number <= 3; ++number)
            m_Pool.Add(MakeUniverse(number, poUNIVERSE_TYPE_SACN), true);
    }
    ~PortUniversesWaiting() override
    {
        ClearPool();
        poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
        poReceivedUniverses::Bound().Reset();
    }

    // A node in the show whose output port answers that it sends sACN
    // universes first (primary), first + 1 (secondary) and first + 2
    // (flex).
    poVRKNode* AddNodeNaming(int first, uint32_t address)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Node");
        node->SetIpAddress(address);
        node->AddPort("Port 1", poPORT_KIND_OUTPUT);
        m_Pool.Add(node, true);
        std::vector<uint8_t> answer(160, 0);
        answer[9] = 2;
        answer[11] = 2; // single output
        const size_t fields[3] = {12, 20, 26};
        for (int i = 0; i < 3; ++i)
        {
            const int code = 768 + first + i; // sACN, high byte first
            answer[fields[i]] = static_cast<uint8_t>(code >> 8);
            answer[fields[i] + 1] = static_cast<uint8_t>(code & 0xFF);
        }
        EXPECT_TRUE(node->GetPort(0)->ReadPortConfig(answer.data(), answer.size()));
        return node;
    }

    // How many of the universes first .. first + 2 stand for the node.
    static int Registered(const poVRKNode* node, int first)
    {
        int count = 0;
        for (int number = first; number < first + 3; ++number)
        {
            const poUniverse* universe = FindUniverse(number, poUNIVERSE_TYPE_SACN);
            if (universe && universe->GetPatchedFixtures()->Contains(node))
                ++count;
        }
        return count;
    }
};
} // namespace

// A hundred nodes were refused 300 universes; the user makes room for all.
// Each pass makes a bounded share, so that the window is not held for all
// of them in one tick, and its share reaches the lists as one bulk update
// of additions, not as a notice each; the next passes make the rest, and
// every node stands in each universe its port names.
TEST_F(PortUniversesWaiting, RoomForManyIsFilledAShareAPassInOneBulkUpdate)
{
    constexpr int kNodes = 100;
    std::vector<poVRKNode*> nodes;
    for (int n = 0; n < kNodes; ++n)
        nodes.push_back(AddNodeNaming(100 + 3 * n, kNodeA + static_cast<uint32_t>(n)));
    ASSERT_EQ(3u, m_UniverseList.GetCount()) << "the show is full";
    ASSERT_EQ(size_t(kNodes), poPortUniversesWaiting::GetCount());
    luProcessPendingEvents();

    poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
    luEventRecorder lists;
    m_Pool.AddReference(&lists);
    poPortUniversesWaiting::MakeOnceThereIsRoom();
    // Notices a pass posted would come now.
    luProcessPendingEvents();
    const std::vector<int> notices = lists.Ints(luEVT_POOL_CHANGED);
    const bool endsAdditionsOnly = !lists.m_Records.empty() && lists.m_Records.back().m_EndsAdditionsOnly;
    m_Pool.RemoveReference(&lists);

    EXPECT_EQ(3u + poPortUniversesWaiting::kMostPerPass, m_UniverseList.GetCount()) << "one pass's share";
    std::vector<int> expected(poPortUniversesWaiting::kMostPerPass + 2, luID_POOL_OBJECT_ADDED);
    expected.front() = luID_POOL_BEGIN_UPDATE;
    expected.back() = luID_POOL_END_UPDATE;
    EXPECT_EQ(expected, notices);
    EXPECT_TRUE(endsAdditionsOnly) << "the lists take the additions in without reading the show again";

    // The nodes the pass did not reach, or left halfway, wait for the next.
    EXPECT_GT(poPortUniversesWaiting::GetCount(), 0u);
    for (int pass = 0; pass < 3 && poPortUniversesWaiting::GetCount() > 0; ++pass)
        poPortUniversesWaiting::MakeOnceThereIsRoom();
    EXPECT_EQ(0u, poPortUniversesWaiting::GetCount());
    EXPECT_EQ(size_t(3 + 3 * kNodes), m_UniverseList.GetCount());
    for (int n = 0; n < kNodes; ++n)
        EXPECT_EQ(3, Registered(nodes[static_cast<size_t>(n)], 100 + 3 * n)) << "node " << n;
}
