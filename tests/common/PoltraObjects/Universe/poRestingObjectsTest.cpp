/*
 * Checks that a resting object is left out of the ordinary ticks and receives the missed time in
 * one tick when a second is full. Ticks are 50 ms, so a second is 20 of them. The table of resting
 * objects and the position within the second are shared by all tests, so the fixture first
 * advances to a full second and each counter forgets itself when destroyed. Three counters in pool
 * order show what happens before, at and after the resting one.
 */
#include "common/PoltraObjects/Universe/poRestingObjects.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Records the milliseconds of each of its ticks.
class TickCounter : public luTestObject
{
public:
    // The table is keyed by address and outlives the object; a key left behind could match a later
    // object at the same address.
    ~TickCounter() override { poRestingObjects::Forget(this); }
    void OnTick(int milliseconds) override
    {
        // Recorded before the hook runs, so the tick counts whatever the hook does to the pool.
        m_Ticks.push_back(milliseconds);
        if (m_OnTick)
            m_OnTick();
    }
    int Total() const
    {
        int total = 0;
        for (int ms : m_Ticks)
            total += ms;
        return total;
    }
    std::vector<int> m_Ticks;
    std::function<void()> m_OnTick;
};

struct poRestingObjectsTest : ::testing::Test
{
    poRestingObjectsTest()
    {
        m_Pool.Add(&m_Before, false);
        m_Pool.Add(&m_Resting, false);
        m_Pool.Add(&m_After, false);
        // Starts on a whole second of tick time, whatever ran before.
        while (!poRestingObjects::BeginTick(50))
        {
        }
    }
    // The counters are members of the fixture, so the pool must let go of them without deleting
    // them. It is also destroyed after them and would otherwise still hold their addresses.
    ~poRestingObjectsTest() override { m_Pool.Clear(false, false, false); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            poMainTimerTick::TickObjects(&m_Pool, 50);
    }

    luPool m_Pool;
    TickCounter m_Before;
    TickCounter m_Resting;
    TickCounter m_After;
};
} // namespace

TEST_F(poRestingObjectsTest, ARestingObjectTicksOnceASecondWithTheTimeOfTheTicksItMissed)
{
    // Five ticks put the start of the rest 250 ms into the second, which leaves 15 ticks, or 750
    // ms, until it is full.
    Ticks(5);
    poRestingObjects::Rest(&m_Resting);
    m_Resting.m_Ticks.clear();
    EXPECT_TRUE(poRestingObjects::IsResting(&m_Resting));

    Ticks(14);
    EXPECT_TRUE(m_Resting.m_Ticks.empty());
    Ticks(1); // the second is full
    EXPECT_EQ(std::vector<int>{750}, m_Resting.m_Ticks);
    // Forty ticks are two full seconds, hence two more ticks of 1000.
    Ticks(40);
    EXPECT_EQ((std::vector<int>{750, 1000, 1000}), m_Resting.m_Ticks);
    // The others tick at every tick, before and after it in the pool.
    EXPECT_EQ(60u, m_Before.m_Ticks.size());
    EXPECT_EQ(60u, m_After.m_Ticks.size());
    // 5 + 14 + 1 + 40 ticks make 60, and 60 times 50 ms is 3000.
    EXPECT_EQ(3000, m_After.Total());
}

TEST_F(poRestingObjectsTest, AWokenObjectTicksAtEveryTickAgainAndIsToldTheTimeItMissed)
{
    poRestingObjects::Rest(&m_Resting);
    Ticks(7);
    // Seven missed ticks of 50 ms. The time is returned to the caller and not delivered as a tick,
    // so only the three later ticks are recorded.
    EXPECT_EQ(350, poRestingObjects::Wake(&m_Resting));
    EXPECT_FALSE(poRestingObjects::IsResting(&m_Resting));
    Ticks(3);
    EXPECT_EQ((std::vector<int>{50, 50, 50}), m_Resting.m_Ticks);
    EXPECT_EQ(0, poRestingObjects::Wake(&m_Resting)) << "an object that does not rest missed nothing";
}

TEST_F(poRestingObjectsTest, AnObjectThatGoesRestsNoMore)
{
    {
        TickCounter gone;
        poRestingObjects::Rest(&gone);
        EXPECT_TRUE(poRestingObjects::IsResting(&gone));
    }
    poRestingObjects::Rest(&m_Resting);
    poRestingObjects::Forget(&m_Resting);
    EXPECT_FALSE(poRestingObjects::IsResting(&m_Resting));
    // Also shows that the destructor of the counter above took its entry out.
    EXPECT_TRUE(poRestingObjects::IsEmpty());
    Ticks(2);
    EXPECT_EQ(2u, m_Resting.m_Ticks.size());
}

TEST_F(poRestingObjectsTest, ManyObjectsRestAndWakeInAnyOrderAndEachIsKnownAsItIs)
{
    // Keys only: the table never reads through them.
    std::vector<char> memory(16 * 700);
    // Addresses 16 bytes apart serve as 700 distinct keys.
    auto object = [&](size_t n) { return reinterpret_cast<const luObjectWithProperties*>(&memory[16 * n]); };
    for (size_t n = 0; n < 700; ++n)
        poRestingObjects::Rest(object(n));
    // Every third goes, then every fifth wakes, some twice.
    for (size_t n = 0; n < 700; n += 3)
        poRestingObjects::Forget(object(n));
    // Multiples of 15 were already forgotten, so this also wakes objects the table no longer
    // knows.
    for (size_t n = 0; n < 700; n += 5)
        poRestingObjects::Wake(object(n));
    for (size_t n = 0; n < 700; ++n)
    {
        // For example 7 still rests, 9 was forgotten, 10 was woken and 15 was both.
        const bool resting = n % 3 != 0 && n % 5 != 0;
        EXPECT_EQ(resting, poRestingObjects::IsResting(object(n))) << n;
    }
    // Includes keys that are already out, and leaves the shared table empty before the memory
    // behind the keys is freed.
    for (size_t n = 0; n < 700; ++n)
        poRestingObjects::Forget(object(n));
    EXPECT_TRUE(poRestingObjects::IsEmpty());
}

TEST_F(poRestingObjectsTest, AnObjectWokenByAnEarlierObjectsTickTicksInTheSameTick)
{
    poRestingObjects::Rest(&m_Resting);
    Ticks(3);
    EXPECT_TRUE(m_Resting.m_Ticks.empty());
    m_Before.m_OnTick = [this]
    {
        // The waker comes earlier in the pool, so this object's turn in the same tick is still
        // ahead. The 150 ms it missed are returned here and dropped, so its tick reports only 50.
        poRestingObjects::Wake(&m_Resting);
        m_Before.m_OnTick = nullptr;
    };
    Ticks(1);
    EXPECT_EQ(std::vector<int>{50}, m_Resting.m_Ticks);
    EXPECT_EQ(4u, m_After.m_Ticks.size());
}

TEST_F(poRestingObjectsTest, AnObjectTakenOutOfThePoolByATickIsNotTickedAndTheOthersAre)
{
    // On the heap, because the removal below deletes it.
    TickCounter* last = new TickCounter;
    m_Pool.Add(last, false);
    poRestingObjects::Rest(&m_Resting);
    Ticks(2);
    // The first object's tick takes the last one out and deletes it.
    m_Before.m_OnTick = [this, last]
    {
        // Runs in the middle of the walk over the pool, which must then neither tick the deleted
        // object nor skip the others.
        m_Pool.Remove(last, false, true, true);
        m_Before.m_OnTick = nullptr;
    };
    Ticks(1);
    EXPECT_EQ(3u, m_After.m_Ticks.size());
    // Four objects less the removed one leave three; the extra 1 taken off makes it 2.
    EXPECT_EQ(2u, m_Pool.GetCount() - 1) << "the last one went";
    Ticks(1);
    EXPECT_EQ(4u, m_After.m_Ticks.size());
}
