#include "common/Program/poLogThrottle.h"

#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

// Everything asked of one second at once, the technician's objects of every
// kind first: each lane still names its own, the counts theirs, and the
// second holds no more than the bound; the next second starts afresh.
TEST(LogThrottle, ASecondNamesAtMostItsBoundAndNoLaneLosesItsTurn)
{
    int64_t now = 5000;
    poScopedCreationClock clock([&now] { return now; });
    poLogThrottle& throttle = poLogThrottle::Get();
    throttle.Reset();
    int kinds[poLogThrottle::kKinds] = {};
    for (int second = 0; second < 2; ++second)
    {
        SCOPED_TRACE(second);
        size_t own = 0;
        // One kind fills the lane; every other kind's first line goes
        // beyond it, and their further lines are refused.
        for (int n = 0; n < 20; ++n)
            own += throttle.TakeOwn(false, &kinds[0]);
        EXPECT_EQ(poLogThrottle::kOwnPerSecond, own);
        for (int round = 0; round < 3; ++round)
            for (size_t k = 1; k < poLogThrottle::kKinds; ++k)
                own += throttle.TakeOwn(round > 0, &kinds[k]);
        EXPECT_EQ(poLogThrottle::kOwnPerSecond + poLogThrottle::kKinds - 1, own);
        size_t others = 0;
        size_t newSenders = 0;
        size_t beforeFlood = 0;
        size_t counts = 0;
        for (int n = 0; n < 20; ++n)
        {
            others += throttle.TakeOther();
            newSenders += throttle.TakeNewSenders(poCauseSenders::kAllNew);
            beforeFlood += throttle.TakeBeforeFlood();
            counts += throttle.TakeSummary();
        }
        EXPECT_EQ(poLogThrottle::kOthersPerSecond, others);
        EXPECT_EQ(poLogThrottle::kNewSendersPerSecond, newSenders);
        EXPECT_EQ(poLogThrottle::kBeforeFloodPerSecond, beforeFlood);
        EXPECT_EQ(poLogThrottle::kCountsPerSecond, counts);
        EXPECT_LE(own + others + newSenders + beforeFlood + counts, poLogThrottle::kBoundPerSecond);
        now += poLogThrottle::kSecondMilliseconds;
    }
    throttle.Reset();
}

// A kind's first line of the technician's objects is named though the
// second's share for objects named again is used up (the technician's node
// lost a second time this minute while show universes named before flap).
TEST(LogThrottle, AKindsFirstOwnLineIsNamedWhateverTheShareForObjectsNamedAgain)
{
    int64_t now = 5000;
    poScopedCreationClock clock([&now] { return now; });
    poLogThrottle& throttle = poLogThrottle::Get();
    throttle.Reset();
    const int universes = 0;
    const int nodes = 0;
    size_t again = 0;
    for (int n = 0; n < 10; ++n)
        again += throttle.TakeOwn(true, &universes);
    EXPECT_EQ(poLogThrottle::kOwnAgainPerSecond, again);
    EXPECT_TRUE(throttle.TakeOwn(true, &nodes));
    throttle.Reset();
}
