#include "common/Program/poLogThrottleHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t kConsole = 0x0A000001;
constexpr uint32_t kStranger = 0x0A140001;
const int kUniverse60 = 0;
const int kUniverse300 = 0;
} // namespace

// Amid a flood, a cause whose object or one of whose senders the log met
// before the flood began is told from the flood's, whose objects and
// senders are all new; outside a flood none is.
TEST(poLogThrottleHistory, TellsWhatWasThereBeforeTheFlood)
{
    struct Case
    {
        const char* what;
        int64_t at;
        const void* object;
        std::vector<uint32_t> senders;
        bool inFlood;
        bool beforeFlood;
    };
    const int64_t kFloodStart = 4000;
    const Case kCases[] = {
        {"no flood yet", 0, &kUniverse60, {kConsole}, false, false},
        {"the flood's first cause, met as it began", kFloodStart, &kUniverse300, {kStranger}, true, false},
        {"met again amid it", 5000, &kUniverse300, {kStranger, kStranger + 1}, true, false},
        {"an object met before", 12000, &kUniverse60, {kConsole + 1}, true, true},
        {"a sender met before, on a new object", 16000, nullptr, {kStranger + 2, kConsole}, true, true},
        {"only senders new to the log", 17000, nullptr, {kStranger + 3, 0}, true, false},
        {"the flood is over: nothing is told", 90000, &kUniverse60, {kConsole}, false, false},
    };
    poLogThrottleHistory history;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.beforeFlood, history.Note(c.object, c.senders, c.at, c.inFlood, kFloodStart));
    }
}

// A flood of new addresses fills the table and pushes out nothing met
// before it; without a flood the least recently met gives way. A clock set
// back forgets everything.
TEST(poLogThrottleHistory, AFloodPushesOutNothingMetBeforeIt)
{
    poLogThrottleHistory history;
    history.Note(&kUniverse60, {kConsole}, 1000, false, 0);
    const int64_t kFloodStart = 2000;
    for (uint32_t n = 0; n < 3 * poLogThrottleHistory::kSenders; ++n)
        history.Note(nullptr, {kStranger + n}, kFloodStart + n, true, kFloodStart);
    EXPECT_EQ(poLogThrottleHistory::kSenders, history.GetSenderCount());
    EXPECT_TRUE(history.Note(nullptr, {kConsole}, 20000, true, kFloodStart));

    for (uint32_t n = 0; n < poLogThrottleHistory::kSenders; ++n)
        history.Note(nullptr, {kStranger + 0x100000 + n}, 30000, false, 0);
    EXPECT_EQ(poLogThrottleHistory::kSenders, history.GetSenderCount());
    EXPECT_FALSE(history.Note(nullptr, {kConsole}, 40000, true, 35000)) << "given way to newer senders";
    EXPECT_TRUE(history.Note(&kUniverse60, {}, 40000, true, 35000)) << "the object is still known";

    EXPECT_FALSE(history.Note(&kUniverse60, {kConsole}, 10, true, 5)) << "a clock set back forgets";
}

// A flood's own sender met before it began (a console that fed a universe
// before it floods) tells only a few of the flood's causes a minute from
// it, not all; the next minute a few again.
TEST(poLogThrottleHistory, WhatCameBeforeTellsAFewCausesAMinute)
{
    poLogThrottleHistory history;
    history.Note(nullptr, {kConsole}, 1000, false, 0);
    const int64_t kFloodStart = 2000;
    // Lines that are no warning (its universes detected, back normal)
    // take none of its turns.
    for (uint32_t n = 0; n < 100; ++n)
        EXPECT_FALSE(history.Note(&kUniverse300, {kConsole}, kFloodStart + n, true, kFloodStart, false));
    size_t told = 0;
    for (uint32_t n = 0; n < 100; ++n)
        told += history.Note(&kUniverse300, {kConsole}, kFloodStart + 100 + n, true, kFloodStart);
    EXPECT_EQ(poLogThrottleHistory::kLentPerMinute, told);
    EXPECT_TRUE(history.Note(nullptr, {kConsole}, kFloodStart + 100 + poLogThrottleHistory::kLendMilliseconds,
                             true, kFloodStart))
        << "a minute later";
}
