#include "common/RDM/poRdmUidMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace
{
// The map holds exactly what the reference holds: every UID of either is
// found with its value in the other, and a UID of neither is not found.
void ExpectSame(const std::map<uint64_t, size_t>& reference, const poRdmUidMap<size_t>& map,
                const std::vector<uint64_t>& absent)
{
    ASSERT_EQ(reference.size(), map.Size());
    for (const auto& entry : reference)
    {
        const size_t* value = map.Find(entry.first);
        ASSERT_NE(nullptr, value) << std::hex << entry.first;
        ASSERT_EQ(entry.second, *value) << std::hex << entry.first;
    }
    for (uint64_t uid : absent)
    {
        if (!reference.count(uid))
            ASSERT_FALSE(map.Contains(uid)) << std::hex << uid;
    }
}

// UIDs as a show holds them: runs of consecutive device IDs of a few
// makers (which the map keeps side by side, so they crowd each other's
// homes), and scattered ones.
std::vector<uint64_t> ShowUids(std::mt19937_64& random)
{
    std::vector<uint64_t> uids;
    for (uint64_t maker : {0x7D70ull, 0x7D71ull, 0x0001ull})
    {
        for (uint64_t id = 1; id <= 700; ++id)
            uids.push_back(maker << 32 | id);
    }
    for (int i = 0; i < 900; ++i)
        uids.push_back(random() & poRdmUidMap<size_t>::kUidMask);
    return uids;
}

// How the map is worked: UIDs drawn from a show's, and how many it holds
// at most (a small map's runs often wrap past the end of its array).
struct Workload
{
    size_t m_MostHeld;
    const char* m_Name;
};

class poRdmUidMapTest : public ::testing::TestWithParam<Workload>
{
};
} // namespace

// Random additions, removals and reassignments, against an ordered map,
// with the UIDs crowded enough that removals move runs back; then emptied
// one by one, filled again, cleared, and filled a second time.
TEST_P(poRdmUidMapTest, StaysExactAcrossAdditionsRemovalsReassignmentsAndClear)
{
    std::mt19937_64 random(20261217);
    const std::vector<uint64_t> uids = ShowUids(random);
    const size_t mostHeld = GetParam().m_MostHeld;
    poRdmUidMap<size_t> map;
    std::map<uint64_t, size_t> reference;
    for (int round = 0; round < 2; ++round)
    {
        for (int step = 0; step < 40000; ++step)
        {
            const uint64_t uid = uids[random() % uids.size()];
            const size_t value = static_cast<size_t>(random() % 100000);
            if (reference.size() >= mostHeld)
            {
                // One of those held goes.
                auto held = reference.begin();
                std::advance(held, static_cast<long>(random() % reference.size()));
                ASSERT_TRUE(map.Erase(held->first)) << step;
                reference.erase(held);
                continue;
            }
            switch (random() % 4)
            {
            case 0:
            case 1:
                ASSERT_EQ(reference.emplace(uid, value).second, map.Insert(uid, value)) << step;
                break;
            case 2:
                ASSERT_EQ(reference.erase(uid) == 1, map.Erase(uid)) << step;
                break;
            default:
                ASSERT_TRUE(map.Assign(uid, value));
                reference[uid] = value;
                break;
            }
            if (step % (mostHeld < 100 ? 101 : 997) == 0)
                ExpectSame(reference, map, uids);
        }
        ExpectSame(reference, map, uids);
        // Emptied one by one, every removal closes its place.
        for (auto it = reference.begin(); it != reference.end();)
        {
            ASSERT_TRUE(map.Erase(it->first));
            it = reference.erase(it);
            if (reference.size() % 101 == 0)
                ExpectSame(reference, map, uids);
        }
        EXPECT_TRUE(map.IsEmpty());
        ExpectSame(reference, map, uids);
        for (size_t i = 0; i < uids.size(); i += 2)
        {
            if (reference.emplace(uids[i], i).second)
                ASSERT_TRUE(map.Insert(uids[i], i));
        }
        ExpectSame(reference, map, uids);
        map.Clear();
        reference.clear();
        EXPECT_EQ(0u, map.GetCapacity()) << "memory given back";
        ExpectSame(reference, map, uids);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, poRdmUidMapTest,
                         ::testing::Values(Workload{~size_t{0}, "Large"}, Workload{12, "Small"}),
                         [](const ::testing::TestParamInfo<Workload>& info) { return info.param.m_Name; });

TEST(poRdmUidMapBoundsTest, RefusesWhatIsNoUidAndATwin)
{
    poRdmUidMap<size_t> map;
    EXPECT_FALSE(map.Insert(poRdmUidMap<size_t>::kUidMask + 1, 1));
    EXPECT_FALSE(map.Insert(~0ull, 1)) << "all ones marks an empty slot";
    EXPECT_FALSE(map.Assign(~0ull, 1));
    EXPECT_FALSE(map.Contains(~0ull));
    EXPECT_FALSE(map.Erase(~0ull));
    EXPECT_TRUE(map.Insert(poRdmUidMap<size_t>::kUidMask, 7)) << "the broadcast UID is a number like any";
    EXPECT_FALSE(map.Insert(poRdmUidMap<size_t>::kUidMask, 8));
    ASSERT_NE(nullptr, map.Find(poRdmUidMap<size_t>::kUidMask));
    EXPECT_EQ(7u, *map.Find(poRdmUidMap<size_t>::kUidMask)) << "a twin changes nothing";
    EXPECT_EQ(1u, map.Size());
}

// What a peer repeats never grows the map: UIDs that come and go, as lost
// devices leave a table and are listed again, take the same room.
TEST(poRdmUidMapBoundsTest, UidsThatComeAndGoTakeTheSameRoom)
{
    poRdmUidMap<size_t> map;
    for (uint64_t id = 0; id < 200; ++id)
        ASSERT_TRUE(map.Insert(0x7D7100000000ull | id, id));
    const size_t capacity = map.GetCapacity();
    EXPECT_LE(capacity, 512u);
    for (uint64_t round = 1; round <= 500; ++round)
    {
        for (uint64_t id = 0; id < 200; id += 3)
            ASSERT_TRUE(map.Erase(0x7D7100000000ull | id));
        for (uint64_t id = 0; id < 200; id += 3)
            ASSERT_TRUE(map.Insert(0x7D7100000000ull | id, id + round));
    }
    EXPECT_EQ(capacity, map.GetCapacity());
    for (uint64_t id = 0; id < 200; ++id)
    {
        const size_t* value = map.Find(0x7D7100000000ull | id);
        ASSERT_NE(nullptr, value) << id;
        EXPECT_EQ(id % 3 == 0 ? id + 500 : id, *value) << id;
    }
}
