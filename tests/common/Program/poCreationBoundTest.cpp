#include "common/Program/poCreationBound.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "tests/support/luTestObject.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
const uint32_t kConsole = luIpv4Address::FromOctets(10, 0, 0, 5);
const uint32_t kOther = luIpv4Address::FromOctets(10, 0, 0, 6);

bool IsUniverse(const luObjectWithProperties* object)
{
    return const_cast<luObjectWithProperties*>(object)->GetValueString("GenericDescription") == "Universe";
}

struct CreationBoundFixture : ::testing::Test
{
    CreationBoundFixture()
    {
        g_Pool = &m_Pool;
        g_Log = &m_Log;
    }
    ~CreationBoundFixture() override
    {
        m_Pool.Clear(false, true, false);
        g_Pool = nullptr;
        g_Log = nullptr;
    }
    luTestObject* AddUniverse() { return Add("Universe"); }
    luTestObject* Add(const wxString& description)
    {
        luTestObject* object = luTestObject::MakeGeneric(description, "u", "1");
        m_Pool.Add(object, true, true);
        return object;
    }
    wxString NewestLogLine() const
    {
        return m_Log.GetEntries().empty() ? wxString() : m_Log.GetEntries().front().m_Message;
    }

    luPool m_Pool;
    poLog m_Log;
    int64_t m_Now = 1000;
    poScopedCreationClock m_Clock{[this] { return m_Now; }};
};
} // namespace

TEST_F(CreationBoundFixture, ReceivedDataCreatesUpToTheLimitAndDeletingMakesRoomAgain)
{
    poCreationBound bound("universes", 4, &IsUniverse);
    // What the show holds counts, the user's universes too; other kinds do not.
    luTestObject* usersOwn = AddUniverse();
    Add("Fixture");
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(bound.Allows(kConsole)) << i;
        AddUniverse();
    }
    EXPECT_FALSE(bound.Allows(kConsole));
    EXPECT_EQ(1u, bound.GetRefusedCount());

    // The user deletes one: the next frame makes its universe again.
    m_Pool.Remove(usersOwn, true, true, true);
    EXPECT_TRUE(bound.Allows(kConsole));
    AddUniverse();
    EXPECT_FALSE(bound.Allows(kConsole));
}

// Creations in one burst count as their objects enter the show: a batch
// stops at the limit.
TEST_F(CreationBoundFixture, ABurstStopsAtTheLimitBeforeTheShowIsCountedAgain)
{
    poCreationBound bound("universes", 100, &IsUniverse);
    int allowed = 0;
    for (int i = 0; i < 150; ++i)
    {
        if (bound.Allows(kConsole))
        {
            ++allowed;
            AddUniverse();
        }
    }
    EXPECT_EQ(100, allowed);
    EXPECT_EQ(100u, bound.CountInShow());
    EXPECT_EQ(50u, bound.GetRefusedCount());
}

TEST_F(CreationBoundFixture, TheLogTellsAtOnceThenOnceAMinuteWithTheSendersAndTheCount)
{
    poCreationBound bound("universes", 1, &IsUniverse);
    AddUniverse();
    EXPECT_FALSE(bound.Allows(kConsole));
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("Received data creates no more universes: the show holds 1, the most it may create. Refused 1 "
              "times, from 10.0.0.5 (1)",
              NewestLogLine());

    // The rest of the minute is counted, not logged.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bound.Allows(kConsole));
    EXPECT_FALSE(bound.Allows(kOther));
    m_Now += 30000;
    bound.Tick();
    EXPECT_EQ(1u, m_Log.GetCount());
    m_Now += 30000;
    bound.Tick();
    ASSERT_EQ(2u, m_Log.GetCount());
    EXPECT_EQ("Received data creates no more universes: the show holds 1, the most it may create. Refused 4 "
              "times, from 10.0.0.5 (3), 10.0.0.6 (1)",
              NewestLogLine());

    // A quiet minute says nothing.
    m_Now += 120000;
    bound.Tick();
    EXPECT_EQ(2u, m_Log.GetCount());
    EXPECT_EQ(5u, bound.GetRefusedCount());
}

// A flood from a thousand addresses makes one line that names the busiest
// senders and sums up the rest; the counts stay exact.
TEST_F(CreationBoundFixture, ALineNamesTheBusiestSendersAndSumsUpTheOthers)
{
    poCreationBound bound("network items", 0, &IsUniverse);
    EXPECT_FALSE(bound.Allows(kOther));
    for (uint32_t host = 1; host <= 1000; ++host)
    {
        const uint32_t sender = luIpv4Address::FromOctets(10, 1, uint8_t(host >> 8), uint8_t(host));
        for (uint32_t i = 0; i < (host <= 4 ? 10 + host : 1); ++i)
            EXPECT_FALSE(bound.Allows(sender));
    }
    m_Now += poCreationBound::kLogIntervalMilliseconds;
    bound.Tick();
    ASSERT_EQ(2u, m_Log.GetCount());
    // 996 hosts once each and four of them 11 to 14 times.
    EXPECT_EQ("Received data creates no more network items: the show holds 0, the most it may create. Refused "
              "1046 times, from 10.1.0.4 (14), 10.1.0.3 (13), 10.1.0.2 (12), 10.1.0.1 (11), others (996)",
              NewestLogLine());
}

// The bound follows the show as it changes, without waiting to count it
// again: a universe the user deletes makes room for the very next frame,
// and one that enters without a notice (a show read in) counts at once.
TEST_F(CreationBoundFixture, TheCountFollowsTheShowAtOnce)
{
    poCreationBound bound("universes", 2, &IsUniverse);
    luTestObject* first = AddUniverse();
    AddUniverse();
    EXPECT_FALSE(bound.Allows(kConsole));
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ(1u, bound.CountInShow());
    EXPECT_TRUE(bound.Allows(kConsole)) << "the bound waited to count the show again";
    AddUniverse();
    m_Pool.Add(luTestObject::MakeGeneric("Universe", "read", "2"), false);
    EXPECT_EQ(3u, bound.CountInShow());
    EXPECT_FALSE(bound.Allows(kConsole));
}

// An object the show does not take (its pool is full) leaves nothing
// counted: the very next creation is allowed, without waiting for the
// show to be counted again.
TEST_F(CreationBoundFixture, AnObjectTheShowDoesNotTakeLeavesNothingCounted)
{
    luPool full(1);
    g_Pool = &full;
    full.Add(luTestObject::MakeGeneric("Fixture", "f", "1"), true);
    {
        poCreationBound bound("universes", 1, &IsUniverse);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            ASSERT_TRUE(bound.Allows(kConsole)) << attempt << ": a failed creation still counts";
            luTestObject* universe = luTestObject::MakeGeneric("Universe", "u", "1");
            EXPECT_FALSE(full.Add(universe, true, true));
            delete universe;
            EXPECT_EQ(0u, bound.CountInShow()) << attempt;
        }
        // The one creation path: the object the show refused is gone, and
        // the next one made is allowed.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            EXPECT_EQ(nullptr, bound.Create<luTestObject>(
                                   kConsole, [] { return luTestObject::MakeGeneric("Universe", "u", "1"); }))
                << attempt;
            EXPECT_EQ(0u, bound.CountInShow()) << attempt;
        }
        EXPECT_EQ(0u, bound.GetRefusedCount());
    }
    full.Clear(false, true, false);
    g_Pool = &m_Pool;
}

// What Create makes is in the show and counted; beyond the limit nothing
// is made at all.
TEST_F(CreationBoundFixture, CreateMakesAndAddsUpToTheLimitOnly)
{
    poCreationBound bound("universes", 2, &IsUniverse);
    int made = 0;
    const auto make = [&made]
    {
        ++made;
        return luTestObject::MakeGeneric("Universe", "u", "1");
    };
    luTestObject* first = bound.Create<luTestObject>(kConsole, make);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(m_Pool.Contains(first));
    EXPECT_NE(nullptr, bound.Create<luTestObject>(kConsole, make, false));
    EXPECT_EQ(2u, bound.CountInShow());
    EXPECT_EQ(nullptr, bound.Create<luTestObject>(kConsole, make));
    EXPECT_EQ(2, made) << "an object was made beyond the limit";
    EXPECT_EQ(1u, bound.GetRefusedCount());
    EXPECT_EQ(2u, m_Pool.GetCount());
}

// The show's pool is replaced (and the old one destroyed) while the bound
// lives on: it counts the new show, and the objects of the old one that
// are gone do not count.
TEST_F(CreationBoundFixture, ABoundOutlivesTheShowsItCounted)
{
    poCreationBound bound("universes", 10, &IsUniverse);
    AddUniverse();
    EXPECT_EQ(1u, bound.CountInShow());
    {
        luPool other;
        g_Pool = &other;
        for (int i = 0; i < 3; ++i)
            other.Add(luTestObject::MakeGeneric("Universe", "u", "1"), true);
        EXPECT_EQ(3u, bound.CountInShow());
        other.Clear(false, true, false);
        EXPECT_EQ(0u, bound.CountInShow());
        other.Add(luTestObject::MakeGeneric("Universe", "u", "1"), true);
        EXPECT_EQ(1u, bound.CountInShow());
        // Gone with its objects deleted, as a closing show goes.
        std::vector<luObjectWithProperties*> objects = other.GetList()->GetVector();
        for (luObjectWithProperties* object : objects)
            other.TakeOut(object);
        for (luObjectWithProperties* object : objects)
            delete object;
    }
    g_Pool = &m_Pool;
    EXPECT_EQ(1u, bound.CountInShow());
    AddUniverse();
    EXPECT_EQ(2u, bound.CountInShow());
}
