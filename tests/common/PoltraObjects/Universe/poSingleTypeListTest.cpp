#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace
{
struct poSingleTypeListTest : ::testing::Test
{
    poSingleTypeListTest() : list("Universe", &pool) { pool.AddReference(&list); }
    ~poSingleTypeListTest() override
    {
        pool.ClearReferences();
        pool.Clear(false, true, false);
    }
    luTestObject* Make(const wxString& kind, const wxString& name)
    {
        return luTestObject::MakeGeneric(kind, name, "1");
    }
    std::vector<luObjectWithProperties*> Items() { return list.GetList().GetVector(); }

    luPool pool;
    poSingleTypeList list;
};
} // namespace

TEST_F(poSingleTypeListTest, FollowsAddsAndRemovesOfItsKindOnly)
{
    luTestObject* fixture = Make("Fixture", "f");
    luTestObject* first = Make("Universe", "u1");
    luTestObject* second = Make("Universe", "u2");
    pool.Add(fixture, true);
    pool.Add(first, true);
    pool.Add(second, true);
    EXPECT_EQ((std::vector<luObjectWithProperties*>{first, second}), Items());

    pool.Remove(first, true, true, true);
    EXPECT_EQ((std::vector<luObjectWithProperties*>{second}), Items());
    pool.Remove(fixture, true, true, true);
    EXPECT_EQ((std::vector<luObjectWithProperties*>{second}), Items());
}

TEST_F(poSingleTypeListTest, AnAddReportedTwiceAppendsOnce)
{
    luTestObject* universe = Make("Universe", "u");
    pool.Add(universe, true);
    pool.Send(luEVT_POOL_CHANGED, universe, luID_POOL_OBJECT_ADDED);
    EXPECT_EQ(1u, list.GetCount());
}

TEST_F(poSingleTypeListTest, QueuedAddOfAnObjectThatLeftThePoolIsIgnored)
{
    luTestObject* universe = Make("Universe", "u");
    pool.Add(universe, false);
    pool.Post(luEVT_POOL_CHANGED, universe, luID_POOL_OBJECT_ADDED);
    pool.Remove(universe, false, true, true); // gone before the notice is handled
    luProcessPendingEvents();
    EXPECT_EQ(0u, list.GetCount());
}

// A bulk update's additions with a notice are found at once (the next
// datagram of a batch finds what the one before made); one added without
// a notice comes with the refill at the end.
TEST_F(poSingleTypeListTest, BulkUpdateTakesNoticedAdditionsAtOnceAndRefillsAtTheEnd)
{
    luTestObject* before = Make("Universe", "before");
    pool.Add(before, true);
    pool.BeginUpdate();
    EXPECT_TRUE(list.IsSuspended());
    luTestObject* during = Make("Universe", "during");
    luTestObject* quiet = Make("Universe", "quiet");
    pool.Add(Make("Fixture", "f"), true);
    pool.Add(during, true);
    pool.Add(quiet, false);
    EXPECT_EQ((std::vector<luObjectWithProperties*>{before, during}), Items());
    pool.EndUpdate();
    EXPECT_FALSE(list.IsSuspended());
    EXPECT_EQ((std::vector<luObjectWithProperties*>{before, during, quiet}), Items());
}

// A slice of received data ends a bulk update that only added objects with
// a notice each: the list holds them already and does not look at the
// whole pool again, so an object added without a notice before (whose
// adder owes the list a refill) stays out until an update of another kind
// ends.
TEST_F(poSingleTypeListTest, AnUpdateThatOnlyAddedEndsWithoutLookingAtThePool)
{
    luTestObject* quiet = Make("Universe", "quiet");
    pool.Add(quiet, false);
    luTestObject* first = Make("Universe", "first");
    luTestObject* second = Make("Universe", "second");
    pool.BeginBatch();
    pool.Add(first, true);
    pool.Add(Make("Fixture", "f"), true);
    pool.Add(second, true);
    EXPECT_TRUE(list.IsSuspended());
    pool.EndBatch();
    EXPECT_FALSE(list.IsSuspended());
    EXPECT_EQ((std::vector<luObjectWithProperties*>{first, second}), Items());

    pool.BeginUpdate();
    pool.EndUpdate();
    EXPECT_EQ((std::vector<luObjectWithProperties*>{quiet, first, second}), Items());
}

// Objects leave the list in any order and the rest keep theirs; an object
// that comes back is the last.
TEST_F(poSingleTypeListTest, RemovalsKeepTheOrderOfTheRest)
{
    std::vector<luTestObject*> objects;
    for (int i = 0; i < 40; ++i)
    {
        objects.push_back(Make("Universe", wxString::Format("u%d", i)));
        pool.Add(objects.back(), true);
    }
    std::vector<luObjectWithProperties*> expected(objects.begin(), objects.end());
    for (int i : {0, 39, 17, 18, 5, 1, 38})
    {
        pool.Remove(objects[size_t(i)], true, true, false);
        expected.erase(std::find(expected.begin(), expected.end(), objects[size_t(i)]));
        EXPECT_EQ(expected, Items()) << "after " << i;
        EXPECT_FALSE(list.Contains(objects[size_t(i)]));
    }
    pool.Add(objects[17], true);
    expected.push_back(objects[17]);
    EXPECT_EQ(expected, Items());
    for (int i : {0, 39, 18, 5, 1, 38})
        delete objects[size_t(i)];
}

// The show goes: the list's own clear empties it with everything kept
// beside it, and it takes objects in again afterwards.
TEST_F(poSingleTypeListTest, ClearEmptiesTheListAndItsMembership)
{
    luTestObject* universe = Make("Universe", "u");
    pool.Add(universe, true);
    const unsigned generation = list.GetGeneration();
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_FALSE(list.Contains(universe));
    EXPECT_NE(generation, list.GetGeneration());
    EXPECT_FALSE(list.RemoveObject(universe));
    EXPECT_TRUE(list.Append(universe));
    EXPECT_EQ((std::vector<luObjectWithProperties*>{universe}), Items());
}

TEST_F(poSingleTypeListTest, RemovalDuringABulkUpdateTakesEffectAtOnce)
{
    // A removed object may be deleted before the update ends; a worker
    // thread walking the list must not find it meanwhile.
    luTestObject* universe = Make("Universe", "u");
    pool.Add(universe, true);
    pool.BeginUpdate();
    pool.Remove(universe, true, true, true);
    EXPECT_EQ(0u, list.GetCount());
    pool.EndUpdate();
    EXPECT_EQ(0u, list.GetCount());
}

TEST_F(poSingleTypeListTest, ClearEmptiesTheListAlsoDuringABulkUpdate)
{
    pool.Add(Make("Universe", "u"), true);
    pool.BeginUpdate();
    pool.Clear(true, true, false);
    EXPECT_EQ(0u, list.GetCount());
    pool.EndUpdate();
    EXPECT_EQ(0u, list.GetCount());
}

TEST_F(poSingleTypeListTest, RemovingAnObjectTheListDoesNotHoldChangesNothing)
{
    luTestObject* universe = Make("Universe", "u");
    pool.Add(universe, true);
    luTestObject stranger;
    pool.Send(luEVT_POOL_CHANGED, &stranger, luID_POOL_OBJECT_REMOVED);
    EXPECT_EQ((std::vector<luObjectWithProperties*>{universe}), Items());
    pool.Send(luEVT_POOL_CHANGED, universe, luID_POOL_REFRESH);
    EXPECT_EQ(1u, list.GetCount());
}

TEST_F(poSingleTypeListTest, RefillTakesThePoolsObjectsInQueryOrder)
{
    luTestObject* a = Make("Universe", "a");
    luTestObject* b = Make("Universe", "b");
    pool.Add(a, false);
    pool.Add(Make("Network Item", "n"), false);
    pool.Add(b, false);
    EXPECT_EQ(0u, list.GetCount());
    list.Refill();
    EXPECT_EQ((std::vector<luObjectWithProperties*>{a, b}), Items());
}

TEST_F(poSingleTypeListTest, AppendAndRemoveObjectKeepEachObjectOnce)
{
    luTestObject universe;
    EXPECT_TRUE(list.Append(&universe));
    EXPECT_FALSE(list.Append(&universe));
    EXPECT_FALSE(list.Append(nullptr));
    EXPECT_TRUE(list.RemoveObject(&universe));
    EXPECT_FALSE(list.RemoveObject(&universe));
}

TEST_F(poSingleTypeListTest, WorkerWalkingUnderTheLockSeesWholeChanges)
{
    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::thread worker(
        [&]
        {
            while (!stop)
            {
                poSingleTypeList::Locker lock(&list);
                ASSERT_TRUE(lock.IsOk());
                for (luObjectWithProperties* object : list.GetList())
                    ASSERT_NE(nullptr, object);
                ++walks;
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        luTestObject* universe = Make("Universe", "u");
        pool.Add(universe, true);
        pool.Remove(universe, true, true, true);
    }
    luRunEventLoopUntil([&] { return walks > 10; }, 2000);
    stop = true;
    worker.join();
    EXPECT_EQ(0u, list.GetCount());
}

// An index over a list that is gone must not take a new list made at the
// same address, with as many changes, for the old one.
TEST_F(poSingleTypeListTest, NoTwoListsShareAGeneration)
{
    const unsigned before = list.GetGeneration();
    std::vector<unsigned> seen;
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<poSingleTypeList> other(new poSingleTypeList("Universe", nullptr));
        seen.push_back(other->GetGeneration());
        luTestObject* object = Make("Universe", "u");
        other->Append(object);
        seen.push_back(other->GetGeneration());
        other->RemoveObject(object);
        seen.push_back(other->GetGeneration());
        delete object;
    }
    seen.push_back(before);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
    EXPECT_EQ(before, list.GetGeneration()) << "other lists leave this one's generation";
}
